// The product's own texts and numbers: its name and version as the pages, the POP3
// greeting and the tray show them, and the outside pages of the menu.
#pragma once

constexpr const char* kProductName = "Brisomel";
constexpr const char* kProductEdition = "Premium";
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionPatch = 8;
constexpr int kProductBuild = 1412;             // fourth part of PRODUCT_VERSION

// The maker's page and the online help: settings MAKER_PAGE_URL and HELP_PAGE_URL in
// mq.ini, with these defaults.
constexpr const char* kMakerPageAddress = "https://www.example.com/brisomel/";
constexpr const char* kOnlineHelpAddress = "https://www.example.com/brisomel/help/";
