#pragma once

#include <memory>
#include <string>

#include "THTTPRequest.h"
#include "THTTPStream.h"

// An order command on its way: the request with its reply buffer, the
// subscriber to acknowledge and the order text the acknowledgements name.
struct TAPIOrderRequest {
    int subscriberId = 0;
    std::string orderText;
    bool viaOldInterface = false;
    std::shared_ptr<THTTPStream> response = std::make_shared<THTTPStream>();
    std::shared_ptr<THTTPRequest> request;
};
