#pragma once

// The check of the application store for another version of the application.
namespace Tool {

// The version this build carries, compared as text with the store's.
const char *bundleVersion();

// Asks the store's look-up service for the current version and dismisses the
// progress overlay when it answers. Another version (newer or older) posts
// "NewVersion" and offers the store page; with report set, the same version
// and a failed look-up are reported too.
void onCheckVersion(bool report);

} // namespace Tool
