/*
 * Answers each dialog request from a running count and a refusal flag, which reader navigation
 * clears.
 */
#include "reading/PageDialogRule.h"

namespace folivo::reader {

PageDialogRule::Show PageDialogRule::Asked()
{
    if (refused_)
        return Show::Not;
    return shown_++ == 0 ? Show::Plain : Show::OfferingRefusal;
}

void PageDialogRule::ReaderNavigates()
{
    shown_ = 0;
    refused_ = false;
}

} // namespace folivo::reader
