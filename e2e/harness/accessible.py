"""The program's windows and components as the accessibility bus (AT-SPI) shows them.

Qt publishes no object names there, so a component is found by its accessible
description (every component of the program has one), a button by its caption.
"""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from harness.waiting import Failure  # noqa: E402

EDIT_ROLES = (Atspi.Role.TEXT, Atspi.Role.ENTRY)
LABEL_ROLES = (Atspi.Role.LABEL,)
DIALOG_ROLES = (Atspi.Role.DIALOG, Atspi.Role.ALERT)


def has_state(accessible, state):
    return accessible.get_state_set().contains(state)


def showing(accessible):
    return has_state(accessible, Atspi.StateType.SHOWING)


def children(accessible):
    """The children the bus can give (a view's child may be gone by the time it is asked for)."""
    found = (accessible.get_child_at_index(i) for i in range(accessible.get_child_count()))
    return [child for child in found if child is not None]


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def text_of(accessible):
    """What an accessible shows: an edit's text, otherwise its name."""
    if accessible.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT):
        return Atspi.Text.get_text(accessible, 0, -1)
    return accessible.get_name()


def screen_extents(accessible):
    ext = accessible.get_extents(Atspi.CoordType.SCREEN)
    return ext.x, ext.y, ext.width, ext.height


class Window:
    """A top-level window of the program and its components."""

    def __init__(self, accessible):
        self.accessible = accessible

    @property
    def title(self):
        return self.accessible.get_name()

    def is_active(self):
        return has_state(self.accessible, Atspi.StateType.ACTIVE)

    def components(self, roles=None):
        return [a for a in descendants(self.accessible) if roles is None or a.get_role() in roles]

    def named(self, name, roles):
        for a in self.components(roles):
            if a.get_name() == name:
                return a
        raise LookupError(f"no {roles} named {name!r} in {self.title!r}")

    def described(self, description, roles=None):
        """The component with this accessible description: found without any geometry."""
        for a in self.components(roles):
            if a.get_description() == description:
                return a
        raise LookupError(f"no {roles} described as {description!r} in {self.title!r}")

    def by_description(self, roles=None):
        """{description: component} of every described component, from one walk."""
        return {a.get_description(): a for a in self.components(roles) if a.get_description()}

    def button(self, caption):
        """A push button by its caption, accelerator marks removed ("OK", "実行(G)")."""
        return self.named(caption, (Atspi.Role.PUSH_BUTTON,))

    def texts(self, roles=LABEL_ROLES):
        return [text_of(a) for a in self.components(roles) if showing(a)]

    def focused(self):
        for a in self.components():
            if has_state(a, Atspi.StateType.FOCUSED):
                return a
        return None


def press(accessible):
    """Presses a button by its accessible action, as a screen reader does."""
    actions = [
        Atspi.Action.get_action_name(accessible, i)
        for i in range(Atspi.Action.get_n_actions(accessible))
    ]
    Atspi.Action.do_action(accessible, actions.index("Press"))


def set_text(accessible, text):
    """Replaces an edit's text through the accessibility bus."""
    if not Atspi.EditableText.set_text_contents(accessible, text):
        raise Failure(f"the edit refused the text {text!r}")


def dump_tree(accessible, out, depth=0):
    try:
        x, y, w, h = screen_extents(accessible)
        states = [s.value_nick for s in accessible.get_state_set().get_states()]
        line = (
            f"{'  ' * depth}{accessible.get_role_name()} {text_of(accessible)!r} "
            f"desc={accessible.get_description()!r} at {x},{y} {w}x{h} {states}"
        )
    except GLib.Error as error:
        line = f"{'  ' * depth}<{error}>"
    out.write(line + "\n")
    for child in children(accessible):
        dump_tree(child, out, depth + 1)
