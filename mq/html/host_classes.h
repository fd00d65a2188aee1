// Registration of the host classes, one function per class file; each registers its
// descriptor on the first call and returns the class kind. Only htmlLinkHostClasses
// calls them, once.
#pragma once
#include <cstdint>

uint16_t registerDocumentClass();
uint16_t registerFormClass();
uint16_t registerInputClass();
uint16_t registerSelectClass();
uint16_t registerNavigatorClass();
uint16_t registerWindowClass();
uint16_t registerScreenClass();
uint16_t registerLocationClass();
uint16_t registerCollectionClass();

// Member counts, for tests of the tables.
uint32_t documentMemberCount();
uint32_t formMemberCount();
uint32_t inputMemberCount();
uint32_t navigatorMemberCount();
uint32_t windowMemberCount();
uint32_t screenMemberCount();
uint32_t locationMemberCount();
uint32_t collectionMemberCount();
