"""Every scenario, by name."""
from . import (scenarios_icon, scenarios_notice, scenarios_opening, scenarios_shutdown,  # noqa: F401 (they register)
               scenarios_startup, scenarios_window)
from .steps import SCENARIOS  # noqa: F401
