#pragma once
// Names a parameterised test's instance after its case's `name` text: letters and
// digits kept, everything else '_'.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace morvanta::test_support {

struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); },
                    '_');
    return name;
  }
};

}  // namespace morvanta::test_support
