#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Order and position events: filled by gvx-orders.

void apiGVX::HandleOrderChanged(const std::shared_ptr<GVXAPICOM::GvxOrder>& /*order*/) {}

void apiGVX::HandleOrderRejected(const std::shared_ptr<GVXAPICOM::GvxOrder>& /*order*/) {}

void apiGVX::HandleOrderFilled(const std::shared_ptr<GVXAPICOM::GvxOrder>& /*order*/) {}

void apiGVX::HandleOrderStateChanged(const std::shared_ptr<GVXAPICOM::GvxOrder>& /*order*/) {}

void apiGVX::HandlePositionClosed(const std::shared_ptr<GVXAPICOM::GvxPosition>& /*position*/) {}

void apiGVX::HandleAccountDataChanged(const std::shared_ptr<GVXAPICOM::GvxAccount>& /*account*/) {}

void apiGVX::HandlePriceChanged(const std::shared_ptr<GVXAPICOM::GvxContract>& /*contract*/,
                                const std::shared_ptr<GVXAPICOM::GvxPrice>& /*price*/) {}

void apiGVX::RefreshQuote(const std::string& /*symbol*/) {}

}  // namespace TRAPI::GVX
