// The program's entry function, called by the backend's real entry point.
#pragma once

int VelmoraMain();
