// The money module's manager accessor: finds the first active T in the scene on demand, under
// a per-class lock; absent when there is none (see engine::LookupSingleton).
#pragma once

#include "engine/core/lookup_singleton.h"

namespace MoneySystem::Scripts::Utilities {

struct SingletonFamily;

template <class T>
class Singleton : public engine::LookupSingleton<T, SingletonFamily> {};

}  // namespace MoneySystem::Scripts::Utilities
