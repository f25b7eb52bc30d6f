#pragma once

#include <memory>
#include <string_view>

#include "indicators/Indicator_Data.h"
#include "marketdata/IndicatorServices.h"

namespace indicators {

// The indicator class of a type or overlay code as the class register names
// it ("Indicator_SSTO"); empty for a code without a class (27, 40 and every
// code outside the register, negative ones included). Codes 25 and 41 both
// name the ribbon.
std::string_view IndicatorClassOf(int code);

// A new indicator of the code's class, constructed with its factory values
// and then the user's stored defaults, carrying the pane, slot and series
// time-frame code given. Null for a code without a class, and for a code
// whose class has no maker in the register of IndicatorFactory.cpp.
std::shared_ptr<Indicator_Data> CreateIndicator(int code, int pane, int slot, int timeFrameCode);

// Binds CreateIndicator as the factory the series' indicator caches call;
// answers the factory bound before, to be put back later.
marketdata::IndicatorFactory BindIndicatorFactory();

}  // namespace indicators
