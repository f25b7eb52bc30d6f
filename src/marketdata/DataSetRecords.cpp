#include "marketdata/DataSetRecords.h"

#include "marketdata/PriceRecord.h"
#include "platform/OleDate.h"

DailyBarRecord::DailyBarRecord(const PriceRecord& bar, std::int16_t a, std::int16_t b)
    : valueA(a),
      valueB(b),
      open(static_cast<float>(bar.GetField(PriceField::kTradeOpen))),
      high(static_cast<float>(bar.GetField(PriceField::kTradeHigh))),
      low(static_cast<float>(bar.GetField(PriceField::kTradeLow))),
      close(static_cast<float>(bar.GetField(PriceField::kTradeClose))),
      volume(static_cast<float>(bar.GetVolume())),
      openInterest(bar.GetOpenInterest()) {
    const plat::OleDate day(bar.GetDate());
    // A bar without a valid date gets date 0 rather than -1 fields folded into a number.
    date = day.IsValid() ? day.GetYear() * 10000 + day.GetMonth() * 100 + day.GetDay() : 0;
}
