// One registration of all host classes, before the first engine runs a script.
#include "mq/html/host_classes.h"

#include <mutex>
#include "mq/html/html_host.h"

namespace {

// The kinds are zero until the registration below has filled them, so code outside this file gets
// them through the accessors.
struct HostKinds {
  uint16_t document, form, input, select, navigator, window, location, screen, collection;
};
HostKinds gKinds;
std::once_flag gOnce;

}  // namespace

void htmlLinkHostClasses() {
  // Threads that arrive during the first call wait here until all nine kinds are set. A register
  // function must not ask for a kind through the accessors below: it would enter call_once again
  // and wait for itself.
  std::call_once(gOnce, [] {
    gKinds.document = registerDocumentClass();
    gKinds.form = registerFormClass();
    gKinds.input = registerInputClass();
    gKinds.select = registerSelectClass();
    gKinds.navigator = registerNavigatorClass();
    gKinds.window = registerWindowClass();
    gKinds.location = registerLocationClass();
    gKinds.screen = registerScreenClass();
    gKinds.collection = registerCollectionClass();
  });
}

// Each accessor registers first, so a kind may be asked for at any time and in any order.
uint16_t documentClassKind() { htmlLinkHostClasses(); return gKinds.document; }
uint16_t formClassKind() { htmlLinkHostClasses(); return gKinds.form; }
uint16_t inputClassKind() { htmlLinkHostClasses(); return gKinds.input; }
uint16_t selectClassKind() { htmlLinkHostClasses(); return gKinds.select; }
uint16_t navigatorClassKind() { htmlLinkHostClasses(); return gKinds.navigator; }
uint16_t windowClassKind() { htmlLinkHostClasses(); return gKinds.window; }
uint16_t locationClassKind() { htmlLinkHostClasses(); return gKinds.location; }
uint16_t screenClassKind() { htmlLinkHostClasses(); return gKinds.screen; }
uint16_t collectionClassKind() { htmlLinkHostClasses(); return gKinds.collection; }
