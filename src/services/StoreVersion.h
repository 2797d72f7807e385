#pragma once

struct WebAnswer;

// The check of the application store for another version of the application.
namespace StoreVersion {

// The version this build carries, compared as text with the store's.
const char *bundleVersion();

// What a look-up answer says: the first entry of its "results" list carries
// our version, or another one (an entry without "version" carries none, which
// is another), or there is no entry at all (no list, an empty one, a failure).
enum class StoreAnswer { SameVersion, OtherVersion, NoVersion };
StoreAnswer readStoreAnswer(const WebAnswer &answer);

// Asks the store's look-up service for the current version and dismisses the
// progress overlay when it answers. Another version (newer or older) posts
// "NewVersion" and offers the store page; with report set, the same version
// and a failed look-up are reported too.
void onCheckVersion(bool report);

} // namespace StoreVersion
