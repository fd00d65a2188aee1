// The tray menu's commands (and the welcome command the shell posts to itself).
#pragma once

// Carries out command id; sets *quit for "E&xit". Unknown ids are ignored.
void runCommand(int id, bool* quit);
