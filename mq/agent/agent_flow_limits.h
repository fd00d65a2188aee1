// Fixed bounds of the session flow, in one place.
#pragma once

// Login links followed before the login form must be there; a site that keeps
// offering login links does not hold the session.
constexpr int kMaxLoginLinkHops = 8;
// Folder-list or mail links followed while looking for the inbox and trash links.
constexpr int kMaxMenuHops = 8;
// List pages visited by one deletion run (the first page and its previous-page walk).
constexpr int kMaxDeletionPages = 100;
