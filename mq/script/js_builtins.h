// The standard classes. jsLinkStandardClasses registers the built-in descriptors
// (at least "Global" and "Math") in a fixed order; the machine calls it before it
// installs its standard objects. Calling it again does nothing.
#pragma once

void jsLinkStandardClasses();
