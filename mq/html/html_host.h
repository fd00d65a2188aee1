// The browser host classes seen by page scripts: Document, Form, Input, Select,
// Navigator, Window and Location. They present a fixed, quiet browser; only
// document.write, the location members, form.submit, a submit button's click and
// setTimeout reach the engine.
//
// Instances find their engine through their payload: Document, Window and Location
// hold the handle of the engine's global object; Form holds its node index and that
// handle; Input and Select (and option objects, of class Input) hold their node index
// and the handle of their form object.
#pragma once
#include <cstdint>
#include "mq/script/js_node.h"

class HtmlEngine;

struct HostGlobalPayload {
  uint32_t globalHandle;
};

struct HostNodePayload {
  int32_t node;
  uint32_t ownerHandle;   // global object (Form) or form object (elements, options)
};

// Registers the classes once (thread-safe); every engine calls it when it is made.
void htmlLinkHostClasses();

uint16_t documentClassKind();
uint16_t formClassKind();
uint16_t inputClassKind();
uint16_t selectClassKind();
uint16_t navigatorClassKind();
uint16_t windowClassKind();
uint16_t screenClassKind();
uint16_t locationClassKind();
uint16_t collectionClassKind();

// New instances with their payloads; null when memory runs out.
JSNode* newHostGlobalObject(uint16_t kind, uint32_t globalHandle);
JSNode* newHostNodeObject(uint16_t kind, int32_t node, uint32_t ownerHandle);
// An empty Array (the standard class), or null.
JSNode* newHostArray();

// Payload readers; false when the node is not of a matching class.
bool hostGlobalHandle(const JSNode* object, uint32_t* handle);
bool hostNodePayload(const JSNode* object, HostNodePayload* payload);
// The engine of any host instance, or null. A handler also refuses an engine other
// than the machine it was called by.
HtmlEngine* hostEngine(const JSNode* object);
