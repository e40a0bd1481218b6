"""Where each scenario is registered, once, with what its run needs.

    @scenario()                                   an X desktop of 1024 x 768, 120 s
    @scenario(screen=(1280, 800))                 another screen size
    @scenario(wayland=True)                       a headless weston instead of X
    @scenario(timeout=600, resource_lock="orca")  ctest's TIMEOUT and RESOURCE_LOCK

The ctest test is e2e_<function name>, labelled e2e; CMake reads the list from
`run.py --list` when it configures.
"""

from dataclasses import dataclass


@dataclass(frozen=True)
class Scenario:
    name: str
    run: object  # run(context): raises on a failure, harness.waiting.Skip to skip
    screen: tuple = (1024, 768)
    wayland: bool = False
    timeout: int = 120  # seconds, ctest's limit
    resource_lock: str = None  # a ctest resource lock the scenario holds


ALL = {}


def scenario(**options):
    """Registers the decorated function as a scenario under its own name."""

    def register(run):
        if run.__name__ in ALL:
            raise ValueError(f"two scenarios named {run.__name__}")
        ALL[run.__name__] = Scenario(run.__name__, run, **options)
        return run

    return register
