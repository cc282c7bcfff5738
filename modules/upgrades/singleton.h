// The upgrade module's manager accessor: its own copy of the find-on-demand family, with
// storage apart from the money module's (see engine::LookupSingleton).
#pragma once

#include "engine/core/lookup_singleton.h"

namespace UpgradeSystem::Scripts::Utilities {

struct SingletonFamily;

template <class T>
class Singleton : public engine::LookupSingleton<T, SingletonFamily> {};

}  // namespace UpgradeSystem::Scripts::Utilities
