"""Every scenario, by name."""
from . import scenarios_icon, scenarios_opening, scenarios_shutdown, scenarios_startup, scenarios_window  # noqa: F401,E501 (they register)
from .steps import SCENARIOS  # noqa: F401
