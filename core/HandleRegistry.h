// The set of live design objects, so that an export can tell a handle made by
// CreateDalvObj from a null, stale or foreign pointer before touching it.
#pragma once

class dalv;

void RegisterDesign(dalv* d);

enum class Unregistered { kRemoved, kUnknown, kKept };
// Removes d unless keep(*d).  keep runs under the registry's lock, so no other
// thread can remove and free d while it looks at the design.
Unregistered UnregisterDesignUnless(dalv* d, bool (*keep)(const dalv&));
bool IsLiveDesign(const void* p);
