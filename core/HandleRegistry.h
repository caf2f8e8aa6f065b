// The set of live design objects, so that an export can tell a handle made by
// CreateDalvObj from a null, stale or foreign pointer before touching it.
#pragma once

class dalv;

void RegisterDesign(dalv* d);
// Removes d; false when d was not registered.
bool UnregisterDesign(dalv* d);
bool IsLiveDesign(const void* p);
