#include "common/win/ComBoundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tesselin {
namespace {

TEST(ComBoundary, ResultOfTheBodyOrOfItsException) {
  struct Case {
    const char* name;
    std::function<HRESULT()> body;
    HRESULT expected;
  };
  const Case cases[] = {
      {"own success", [] { return S_FALSE; }, S_FALSE},
      {"own failure", [] { return E_ACCESSDENIED; }, E_ACCESSDENIED},
      {"allocation failure", []() -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY},
      {"standard exception", []() -> HRESULT { throw std::runtime_error("x"); }, E_UNEXPECTED},
      {"anything thrown", []() -> HRESULT { throw 7; }, E_UNEXPECTED},
  };
  for (const Case& c : cases) {
    int recovered = 0;
    EXPECT_EQ(CallAtBoundary(c.body), c.expected) << c.name;
    EXPECT_EQ(CallAtBoundary(c.body, [&] { ++recovered; }), c.expected) << c.name;
    const bool threw = c.expected == E_OUTOFMEMORY || c.expected == E_UNEXPECTED;
    EXPECT_EQ(recovered, threw ? 1 : 0) << c.name << ": recover runs only when the body threw";
  }
}

TEST(ComBoundary, BodyWithoutResultCountsAsSuccess) {
  int ran = 0;
  int recovered = 0;
  EXPECT_EQ(CallAtBoundary([&] { ++ran; }), S_OK);
  EXPECT_EQ(CallAtBoundary([&] { ++ran; }, [&] { ++recovered; }), S_OK);
  EXPECT_EQ(CallAtBoundary([&] { throw std::logic_error("x"); }, [&] { ++recovered; }), E_UNEXPECTED);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(recovered, 1);
}

}  // namespace
}  // namespace tesselin
