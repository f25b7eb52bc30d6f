/*
 * Keeps the run's update offer in one process-wide binding, which BindProgramUpdateOffer replaces
 * and BoundProgramUpdateOffer reads.
 */
#include "trading/ProgramUpdateOffer.h"

#include "platform/ProcessBinding.h"

namespace TRAPI {
namespace {

plat::ProcessBinding<std::shared_ptr<ProgramUpdateOffer>> gOffer;

}  // namespace

std::shared_ptr<ProgramUpdateOffer> BindProgramUpdateOffer(std::shared_ptr<ProgramUpdateOffer> offer) {
    return gOffer.Bind(std::move(offer));
}

std::shared_ptr<ProgramUpdateOffer> BoundProgramUpdateOffer() {
    return gOffer.Current();
}

}  // namespace TRAPI
