#pragma once

namespace TRAPI::DRV {

class DRVTransaction;

}  // namespace TRAPI::DRV
