// Internal to the engine: the part of resetDocument that frees and clears, without
// installing the page objects again (used by the destructor).
#pragma once

class HtmlEngine;
void clearDocument(HtmlEngine* engine);
