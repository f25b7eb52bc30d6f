#pragma once

namespace TRAPI::DRV {}  // namespace TRAPI::DRV
