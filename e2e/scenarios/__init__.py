"""The end-to-end scenarios: what a user does with Tavelorin, start to end, each in a desktop
and a working directory of its own. One module per theme; e2e/README.md says how to add one.

Importing the package registers every scenario of every module in it.
"""

import importlib
import pkgutil

from scenarios.registry import ALL, scenario  # noqa: F401

for _module in pkgutil.iter_modules(__path__):
    importlib.import_module(f"{__name__}.{_module.name}")
