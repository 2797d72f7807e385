#pragma once

#include <QtGlobal>

// Every write of the settings (but the context screens hand on) and of the
// picture files counts here: what rests on them (the names and pictures of
// rooms and groups) is worked out again only when the count has moved. Any
// thread.
namespace StoreChanges {

quint64 count();
// Called by the writes of the settings and of the picture files.
void note();

} // namespace StoreChanges
