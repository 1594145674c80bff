/*
 * Defines Module1::gSelectedUnit, which starts as an empty shared_ptr.
 */
#include "units/CVelUnitInfos.h"

namespace Module1
{

std::shared_ptr<CVelUnitInfo> gSelectedUnit;

} // namespace Module1
