// Type names in log lines: the class as typeid names it, without its namespaces, for every
// shape of class the code names (namespaced, global, anonymous-namespace, local, template).
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/core/engine_error.h"
#include "engine/core/transform.h"

namespace outer::inner {
struct Deep {};
}  // namespace outer::inner
struct Global {};
template <class T>
struct Box {};

namespace {
struct Hidden {};

TEST(ReadableTypeName, NamesTheClassWithoutItsNamespaces) {
  struct Local {};
  const struct {
    const char* mangled;
    const char* expected;
  } cases[] = {
      {typeid(engine::Transform).name(), "Transform"},
      {typeid(outer::inner::Deep).name(), "Deep"},
      {typeid(Global).name(), "Global"},
      {typeid(Hidden).name(), "Hidden"},
      {typeid(Local).name(), "Local"},
      {typeid(Box<int>).name(), "Box<...>"},
      {typeid(std::string).name(), "basic_string<...>"},
      // What it cannot read comes back as given.
      {"i", "i"},
      {"N6engineE", "engine"},
      {"N99shortE", "N99shortE"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::ReadableTypeName(c.mangled), c.expected) << c.mangled;
}

}  // namespace
