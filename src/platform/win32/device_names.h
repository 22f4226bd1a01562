// Windows' reserved device names, which name a device in every folder; written without windows.h.
#pragma once

// True when the path's last part is a device of Windows whatever folder it is in (NUL, CON,
// PRN, AUX, COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$, in any letter case, with or without an
// extension or trailing spaces), or when the path is in the device namespace (\\.\ or //./).
bool isDeviceName(const char* path);
