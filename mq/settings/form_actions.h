// The six form actions of the setup pages. Each reads the posted body, changes the
// settings, flags, access rules, alias or proxy files, and answers with the
// "complete" page; without a body it sends nothing. Callers hold the GlobalLock.
#pragma once
#include "common/scratch.h"

struct HttpConnection;

// True for the paths of the six actions (whether or not they would run).
bool isFormActionPath(const char* path);

// Runs the action named by path ("/language", "/setvalue", ...). False when path
// names no action that can run with or without this body; nothing is sent then.
bool runFormAction(const char* path, HttpConnection& connection, FileID body);
