// System.Char: the character tables (read-only; generated from the Unicode character database).
#include "Libraries/libqorv/icalls/CharTables.h"
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Char
{

void GetDataTablePointers(uint8_t** categoryData, uint8_t** numericData, double** numericDataValues,
                          uint16_t** toLowerDataLow, uint16_t** toLowerDataHigh, uint16_t** toUpperDataLow,
                          uint16_t** toUpperDataHigh)
{
    // Handed out for reading only.
    *categoryData = const_cast<uint8_t*>(tables::kCategoryData);
    *numericData = const_cast<uint8_t*>(tables::kNumericData);
    *numericDataValues = const_cast<double*>(tables::kNumericValues);
    *toLowerDataLow = const_cast<uint16_t*>(tables::kToLowerLow);
    *toLowerDataHigh = const_cast<uint16_t*>(tables::kToLowerHigh);
    *toUpperDataLow = const_cast<uint16_t*>(tables::kToUpperLow);
    *toUpperDataHigh = const_cast<uint16_t*>(tables::kToUpperHigh);
}

} // namespace qorv::icalls::mscorlib::System::Char
