#pragma once

#include "kv_core/lang.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// An indexed catalog of the given English texts and their translations.
inline kv_core::lang::Catalog make_catalog(std::initializer_list<std::pair<const char*, const char*>> entries) {
  kv_core::lang::Catalog catalog;
  for (const auto& [english, translation] : entries) EXPECT_TRUE(catalog.add(english, translation)) << english;
  catalog.index();
  return catalog;
}
