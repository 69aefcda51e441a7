// The general description of every error code, for a code that has no
// message of its own yet.
#ifndef ORVTTS_CORE_ERROR_TEXT_H
#define ORVTTS_CORE_ERROR_TEXT_H

namespace orvtts {

// One line ended by a newline; for a code outside 1..127 or unassigned, a
// line saying the code is unknown (without its number: the text is static).
const char* DescribeErrorCode(int code);

}  // namespace orvtts

#endif
