"""Every scenario, by name."""
from . import (scenarios_icon, scenarios_notice, scenarios_shutdown, scenarios_startup,  # noqa: F401 (they register)
               scenarios_window)
from .steps import SCENARIOS  # noqa: F401
