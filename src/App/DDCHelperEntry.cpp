// Entry point of libulvo-ddc-helper.so, called by `ulvo ddc-transport-helper`: one DDC/CI
// transaction over standard input and output (DDCTransportHelper), in a process of its own.

#include "Services/DDC/Transport/DDCTransportHelper.h"

extern "C" __attribute__((visibility("default"))) int ulvo_ddc_helper_run() {
    return ulvo::DDCTransportHelper::run();
}
