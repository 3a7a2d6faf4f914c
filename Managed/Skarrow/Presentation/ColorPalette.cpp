// Skarrow.BaseColors, Skarrow.ColorPalette (ColorPalette.decl): the colour tables and the button
// colour schemes.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Skarrow/BaseColors.h"
#include "Skarrow/ButtonColorScheme.h"
#include "Skarrow/ButtonStyle.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/Color32.h"
#include "VexelEngine/Object.h"
#include "Skarrow/ColorPalette.usages.h"

namespace SkarrowColorTables
{
using SchemeMap = System_Collections_Generic_Dictionary_2_Skarrow_ButtonStyle_Skarrow_ButtonColorScheme_t;
using SchemeMapOps = qorv::corlib::DictionaryOps<SchemeMap, int32_t, Skarrow_ButtonColorScheme_t>;
using BaseStatics = Skarrow_BaseColors_StaticFields;
using PaletteStatics = Skarrow_ColorPalette_StaticFields;

// Sizes both kBase and kBaseFields and bounds the index in Skarrow_BaseColors_Get. A new base
// colour needs this count, a kBase value and a kBaseFields entry raised together. Too many
// initialisers fail to compile, but too few are accepted: the missing colour becomes 0, which is
// fully transparent black, and the missing field becomes a null member pointer that the fill loop
// would then write through.
constexpr int32_t kBaseCount = 40;
// Plays the same part for kPalette, kPaletteFields and Skarrow_ColorPalette_Get, so valid palette
// indices run from 0 to 387. Callers address colours by plain position, so inserting an entry in
// the middle shifts the later ones, along with the indices held in kFromBase and kFromEngine.
constexpr int32_t kPaletteCount = 388;

// RRGGBBAA.
constexpr uint32_t kBase[kBaseCount] = {
    0xF0ECC7FFu, 0x3D9A99FFu, 0xEBE065FFu, 0x308C8BFFu, 0xF2EECDFFu, 0xB8343BFFu, 0xAF171FFFu, 0xF8818AFFu,
    0xFC97F5FFu, 0xFFFFFFFFu, 0xEBE065FFu, 0xDB3D45FFu, 0xE8DC51FFu, 0xAE0000FFu, 0xF0ECC7FFu, 0xAE0000FFu,
    0x3D9A99FFu, 0xE8DC51FFu, 0xF0ECC7FFu, 0x9B31A4FFu, 0xF98DF1FFu, 0xFFFFFFFFu, 0xEBE065FFu, 0x0E7E72FFu,
    0xF0ECC7FFu, 0x3D9A99FFu, 0xB266B6FFu, 0x4DBCBB00u, 0x4DBCBBFFu, 0x4DBCBBFFu, 0xB8343BFFu, 0x97282EFFu,
    0xFFFFFFFBu, 0xFFF7A3FFu, 0xEBE065FFu, 0xFFF9A4FFu, 0x72D74AFFu, 0xFFFFFF82u, 0xE46BDBFFu, 0xFFFFFF82u,
};

// RRGGBBAA; the entries copied from the base colours and the four made from black and white are
// set apart (kFromBase, kFromEngine) and hold 0 here.
constexpr uint32_t kPalette[kPaletteCount] = {
    0xFF7826FFu, 0xFFE73FFFu, 0xF55503FFu, 0u, 0u, 0u, 0u, 0u,
    0u, 0xEECC32FFu, 0u, 0u, 0u, 0u, 0u, 0u,
    0u, 0xF89700FFu, 0xFFFFFFFFu, 0xD6EDBDFFu, 0u, 0x016501FFu, 0x769845FFu, 0x013001FFu,
    0x266EABFFu, 0x639BC2FFu, 0x0F314FFFu, 0x502B8BFFu, 0x8A6CCAFFu, 0x241241FFu, 0x383838FFu, 0x828282FFu,
    0x469D2AFFu, 0x767676FFu, 0x00A2FFFFu, 0x018FFEFFu, 0xFE9D01FFu, 0xDDD14CB6u, 0xAACFE5C8u, 0x07294AFFu,
    0x00A2FFFFu, 0x00A2FFFFu, 0x07294AFFu, 0x83C4FAFFu, 0xF14A8BFFu, 0xFC7DBBFFu, 0xFC7DBBFFu, 0xF14A8BFFu,
    0x00000080u, 0x00000080u, 0xFDE10FE5u, 0x0084FFE5u, 0xFEEB00FFu, 0x991507FFu, 0x60D6FFFFu, 0x1A3EA2FFu,
    0x00000066u, 0xFFFFFFFFu, 0xFFFFFF00u, 0xFFFFFFFFu, 0xFFFFFF00u, 0xFFFFFFA0u, 0x469D2BFFu, 0x8BC23EFFu,
    0x3689BEFFu, 0x767676FFu, 0xFFFFFFFFu, 0x808080FFu, 0xF44C00FFu, 0xFFC72EFFu, 0x3689BEFFu, 0xB7E3F570u,
    0x3689BEFFu, 0x767676FFu, 0xA80303FFu, 0xFF5151FFu, 0x5BAA1CFFu, 0x94E35570u, 0x3A7CBAFFu, 0x75B7FF50u,
    0x17426AFFu, 0xE16A00FFu, 0x3B5B99FFu, 0xFFFFFF3Cu, 0xFFFFFFFFu, 0xFFFFFF3Cu, 0x777676FFu, 0xA0A0A0FFu,
    0x072954FFu, 0x0073A6FFu, 0x072954FFu, 0x0073A6FFu, 0x000000FFu, 0x000000FFu, 0xFFFFFFFFu, 0x3689BEFFu,
    0x0E3650FFu, 0xDDC185FFu, 0x919102FFu, 0x973BBCFFu, 0xF7345FFFu, 0xDB1600FFu, 0xF5CE00FFu, 0x38456BFFu,
    0xAFA692FFu, 0x7AA731FFu, 0xB50707FFu, 0xC9B699FFu, 0x104B9CFFu, 0x2E507BFFu, 0x141010FFu, 0x141010FFu,
    0xB52113FFu, 0x72150DFFu, 0xECD4BAFFu, 0x84DD00FFu, 0xBD17A5FFu, 0x000000FFu, 0xF40000FFu, 0x5A2F00FFu,
    0x83A606FFu, 0x9C0D01FFu, 0xDCC18FFFu, 0x1E1713FFu, 0xE77218FFu, 0x000000FFu, 0xC11A0DFFu, 0x769D12FFu,
    0x9A0B00FFu, 0xFB9C0EFFu, 0x057F21FFu, 0x68382DFFu, 0xF1BA12FFu, 0x45356EFFu, 0xDB4ADFFFu, 0x39384FFFu,
    0xE74E4AFFu, 0x3C3994FFu, 0x35FFFFFFu, 0xDC009BFFu, 0xB4FA23FFu, 0x2E211BFFu, 0xB72236FFu, 0xDF4184FFu,
    0xFF9DD1FFu, 0x040708FFu, 0x73483EFFu, 0x2B3C6AFFu, 0x7EC700FFu, 0xCD9C21FFu, 0x0E1012FFu, 0x4086B1FFu,
    0xF2E6D1FFu, 0xB61B0DFFu, 0x100808FFu, 0x191717FFu, 0xC02603FFu, 0x9C3B8BFFu, 0xEDCB69FFu, 0x292425FFu,
    0xEF8423FFu, 0xD8232CFFu, 0xDCD6CFFFu, 0x5E4630FFu, 0xF4BC35FFu, 0xCDB289FFu, 0xACFAEFFFu, 0xFF5065FFu,
    0xFFD571FFu, 0xF1DC72FFu, 0xAB2815FFu, 0x405E78FFu, 0xE3B14FFFu, 0xFCBC10FFu, 0xE73418FFu, 0xAB9263FFu,
    0xCCDC59FFu, 0xEA5089FFu, 0x61F6FEFFu, 0x19100EFFu, 0xC02420FFu, 0xBDAB98FFu, 0xEAE4DDFFu, 0x2C68CBFFu,
    0x624735FFu, 0x404D63FFu, 0x44AE20FFu, 0x9D4BA0FFu, 0xEBDFD2FFu, 0x27110CFFu, 0xC81F0DFFu, 0xC42F8AFFu,
    0xFFD060FFu, 0xC72E1FFFu, 0xE6BB42FFu, 0xC60E08FFu, 0xDACFA0FFu, 0xFF6565FFu, 0xFCE0E1FFu, 0x1E1E5AFFu,
    0xBE0000FFu, 0x282524FFu, 0xF6E7D3FFu, 0x56D7CEFFu, 0xCE2C85FFu, 0xEEB827FFu, 0x9D28A8FFu, 0xDABEA6FFu,
    0x0C57B7FFu, 0x8EC2F0FFu, 0xC65593FFu, 0xEBC15DFFu, 0x3055A6FFu, 0x6A469AFFu, 0xFAB84FFFu, 0xA72F5DFFu,
    0xF7E9E1FFu, 0x801F9CFFu, 0xFE40B4FFu, 0x16B84FFFu, 0xF2CF0BFFu, 0x34D494FFu, 0xFFFAE9FFu, 0x9A203AFFu,
    0xCABCE7FFu, 0xFFD00BFFu, 0xB21815FFu, 0xF0BB26FFu, 0x787F06FFu, 0xD62920FFu, 0x370000FFu, 0xCA8F31FFu,
    0x702510FFu, 0xFEE243FFu, 0xE52C38FFu, 0x4E52DBFFu, 0xACFCFCFFu, 0x302926FFu, 0x9C61D8FFu, 0xBFB4E7FFu,
    0x992F7DFFu, 0x29E4D4FFu, 0xD9350DFFu, 0xE62846FFu, 0xFFB914FFu, 0xFE9333FFu, 0x8D4F64FFu, 0xE178B9FFu,
    0xFFEB6EFFu, 0x5387F6FFu, 0xC11C0BFFu, 0xF24CD9FFu, 0x81CCEFFFu, 0x273DABFFu, 0xE11616FFu, 0xD3781EFFu,
    0xEFDFCEFFu, 0x47D7DFFFu, 0xFFFDECFFu, 0x394991FFu, 0x56B971FFu, 0xB40000FFu, 0xFFD200FFu, 0x4EABB9FFu,
    0x2B6941FFu, 0x2D148CFFu, 0xD21E8CFFu, 0xD23C23FFu, 0xFFEB46FFu, 0x23264EFFu, 0xDC161EFFu, 0x3689BEFFu,
    0x0E3650FFu, 0xD15B00FFu, 0xD3F93BFFu, 0x005D72FFu, 0x26EDFFFFu, 0x516709FFu, 0xFFF82EFFu, 0x851897FFu,
    0xFFE934FFu, 0xB11B1BFFu, 0xFFEF39FFu, 0x197B49FFu, 0x00FF8AFFu, 0x3266B3FFu, 0xBFFF51FFu, 0x197B49FFu,
    0x00FF8AFFu, 0xB11B1BFFu, 0xFFEF39FFu, 0xD15B00FFu, 0xD3F93BFFu, 0x851897FFu, 0xFFE934FFu, 0xD15B00FFu,
    0xD3F93BFFu, 0xE84A95FFu, 0xFFB9D9FFu, 0x197B49FFu, 0x00FF8AFFu, 0x851897FFu, 0xFFE934FFu, 0xB11B1BFFu,
    0xFFEF39FFu, 0x005D72FFu, 0x26EDFFFFu, 0xB11B1BFFu, 0xFFEF39FFu, 0x851897FFu, 0xFFE934FFu, 0x3266B3FFu,
    0xBFFF51FFu, 0x1F3990FFu, 0xA3DCF6FFu, 0xD15B00FFu, 0xD3F93BFFu, 0xFBE20DFFu, 0xC94D00FFu, 0xB11B1BFFu,
    0xFFEF39FFu, 0x197B49FFu, 0x00FF8AFFu, 0xED61A3FFu, 0xF8B6D4FFu, 0xED61A3FFu, 0xF8B6D4FFu, 0x9C8361FFu,
    0xD4C5AEFFu, 0xFFFFFF4Bu, 0xFFF2424Bu, 0xFFFFFFFFu, 0xD0A6FFFFu, 0x8E1FBAFFu, 0xD0A6FFFFu, 0x8E1FBAFFu,
    0x004A80FFu, 0x0374A5FFu, 0x0374A5FFu, 0x0B2B53FFu, 0x0374A5FFu, 0x0B2B53CCu, 0x0B2B53FFu, 0x004A80FFu,
    0x0374A5FFu, 0x0B2B53FFu, 0x6F5796FFu, 0x987DC4FFu, 0xFFB91DFFu, 0x55A9E9FFu, 0xF88E56FFu, 0x70549CFFu,
    0xF3EBFFFFu, 0x200040FFu, 0x8253A87Fu, 0xCB9FDD7Fu, 0xEEB548FFu, 0xFFF9E5FFu, 0xBD7C00FFu, 0xFFBE107Fu,
    0xFFE8987Fu, 0x3C7CADFFu, 0xF3FDFFFFu, 0x024D87FFu, 0x31A6FF7Fu, 0x8AC4E97Fu, 0xEC9160FFu, 0xFFFFFFFFu,
    0xB95722FFu, 0xFCA3757Fu, 0xFFE2D37Fu, 0x708491FFu, 0xF4F4F4FFu, 0x3E5B6EFFu, 0x6D99B87Fu, 0xAAC9DF7Fu,
    0x092A53FFu, 0xFFFFFFFFu, 0x1E547FFFu, 0x9ED5FFFFu, 0xFFFFFFFFu, 0xB56B12FFu, 0x8F4500FFu, 0xFEE68CFFu,
    0xEC2C3DFFu, 0xFBFAEAFFu, 0xFF5317FFu, 0xFCE208FFu,
};

// Links one palette slot to the base colour it takes its value from. The class constructor of the
// palette applies these links after it has written the literal table, so a link replaces whatever
// kPalette holds in that slot.
struct FromBase
{
    // Position in kPalette and kPaletteFields, from 0 to 387. It is used unchecked as an array
    // index.
    int32_t index;
    // Position in kBase and kBaseFields, from 0 to 39, also used unchecked.
    int32_t baseIndex;
};
// Several slots may share a base colour: palette 3, 7 and 13 take base 0, which is 0xF0ECC7FF, so
// editing that one base value changes all three. Together with kFromEngine this covers the
// fourteen zero slots of kPalette. A slot dropped from here without a literal put in its place
// would turn into transparent black.
constexpr FromBase kFromBase[] = {
    {3, 0}, {4, 1}, {5, 2}, {6, 3}, {7, 0}, {8, 1}, {13, 0}, {14, 1}, {15, 2}, {16, 3},
};

// Palette entries made from the engine's black (false) and white (true).
struct FromEngine
{
    // Palette slot to overwrite, under the same 0 to 387 limit.
    int32_t index;
    bool white;
};
// These slots do not overlap those in kFromBase, so the two override passes can run in either
// order. Slot 18 is white as well, but it is a literal in kPalette and does not depend on the
// engine's colour.
constexpr FromEngine kFromEngine[] = {{10, false}, {11, true}, {12, false}, {20, true}};

// The styles in the order they are entered, each with light, dark, disabled and main (0 and no
// value for "none").
struct SchemeRow
{
    int32_t style;
    // Packed as RRGGBBAA like the two colour tables. A value is read only where the flag at the
    // same position in present is true.
    uint32_t colours[4];
    // Kept apart from the colours because 0 is itself a valid packed colour, transparent black,
    // and so could not mark a missing one by itself.
    bool present[4];
};
// Holds the styles 0 to 17 once each. The rows go into a dictionary through Add, which refuses a
// repeated key, so a style must not be listed twice. The colours are literals, not references:
// many equal palette or base entries, such as 0x383838FF for style 8 and palette slot 30, but
// changing one of those tables leaves the schemes as they were, and the reverse holds too.
constexpr SchemeRow kSchemes[] = {
    {0, {0u, 0u, 0u, 0u}, {false, false, false, false}},
    {4, {0xFFFFFF3Cu, 0u, 0u, 0x3B5B99FFu}, {true, false, false, true}},
    {8, {0x828282FFu, 0u, 0u, 0x383838FFu}, {true, false, false, true}},
    {10, {0x8A6CCAFFu, 0x241241FFu, 0u, 0x502B8BFFu}, {true, true, false, true}},
    {9, {0x769845FFu, 0x013001FFu, 0u, 0x016501FFu}, {true, true, false, true}},
    {11, {0x639BC2FFu, 0x0F314FFFu, 0u, 0x266EABFFu}, {true, true, false, true}},
    {5, {0xFFFFFF3Cu, 0u, 0u, 0xFFFFFFFFu}, {true, false, false, true}},
    {1, {0x8BC23EFFu, 0x3689BEFFu, 0x767676FFu, 0x469D2BFFu}, {true, true, true, true}},
    {6, {0u, 0u, 0u, 0u}, {false, false, false, false}},
    {12, {0x94E35570u, 0u, 0u, 0x5BAA1CFFu}, {true, false, false, true}},
    {2, {0xFFC72EFFu, 0u, 0u, 0xF44C00FFu}, {true, false, false, true}},
    {13, {0xA0A0A0FFu, 0u, 0u, 0x777676FFu}, {true, false, false, true}},
    {3, {0xB7E3F570u, 0x3689BEFFu, 0x767676FFu, 0x3689BEFFu}, {true, true, true, true}},
    {7, {0u, 0u, 0u, 0u}, {false, false, false, false}},
    {14, {0xFFF9A4FFu, 0u, 0u, 0xEBE065FFu}, {true, false, false, true}},
    {15, {0xFFFFFF82u, 0u, 0u, 0x72D74AFFu}, {true, false, false, true}},
    {16, {0xFFFFFF82u, 0u, 0u, 0xE46BDBFFu}, {true, false, false, true}},
    {17, {0xFF5151FFu, 0u, 0u, 0xA80303FFu}, {true, false, false, true}},
};

// Indexed by style number, not by row position in kSchemes: style 8 is "Dark" although it is the
// third row there. The names serve only the error text in Skarrow_ColorPalette_GetScheme, so a
// wrong order here would mislead the log without changing a colour.
constexpr const char* kStyleNames[] = {"None", "Green", "Orange", "Blue", "Facebook", "White", "Plain", "Custom", "Dark", "DarkGreen", "Purple", "DarkBlue", "LightGreen", "Grey", "Yellow", "BrightGreen", "Pink", "Red"};

// The static colours are separately named fields, not an array. Pointers to members let the
// constructor and the getter reach them by number without assuming anything about their layout in
// memory. Entry n must point to field color n, since the same index also selects the value in
// kBase.
ColorRGBA32 BaseStatics::*const kBaseFields[kBaseCount] = {
    &BaseStatics::color0, &BaseStatics::color1, &BaseStatics::color2, &BaseStatics::color3,
    &BaseStatics::color4, &BaseStatics::color5, &BaseStatics::color6, &BaseStatics::color7,
    &BaseStatics::color8, &BaseStatics::color9, &BaseStatics::color10, &BaseStatics::color11,
    &BaseStatics::color12, &BaseStatics::color13, &BaseStatics::color14, &BaseStatics::color15,
    &BaseStatics::color16, &BaseStatics::color17, &BaseStatics::color18, &BaseStatics::color19,
    &BaseStatics::color20, &BaseStatics::color21, &BaseStatics::color22, &BaseStatics::color23,
    &BaseStatics::color24, &BaseStatics::color25, &BaseStatics::color26, &BaseStatics::color27,
    &BaseStatics::color28, &BaseStatics::color29, &BaseStatics::color30, &BaseStatics::color31,
    &BaseStatics::color32, &BaseStatics::color33, &BaseStatics::color34, &BaseStatics::color35,
    &BaseStatics::color36, &BaseStatics::color37, &BaseStatics::color38, &BaseStatics::color39,
};

// The same mapping for the palette fields. Swapping two entries would go unnoticed by
// Skarrow_ColorPalette_Get, which reads through the same table that was used for writing, but code
// that reads the named fields directly would see the colours exchanged.
ColorRGBA32 PaletteStatics::*const kPaletteFields[kPaletteCount] = {
    &PaletteStatics::color0, &PaletteStatics::color1, &PaletteStatics::color2, &PaletteStatics::color3,
    &PaletteStatics::color4, &PaletteStatics::color5, &PaletteStatics::color6, &PaletteStatics::color7,
    &PaletteStatics::color8, &PaletteStatics::color9, &PaletteStatics::color10, &PaletteStatics::color11,
    &PaletteStatics::color12, &PaletteStatics::color13, &PaletteStatics::color14, &PaletteStatics::color15,
    &PaletteStatics::color16, &PaletteStatics::color17, &PaletteStatics::color18, &PaletteStatics::color19,
    &PaletteStatics::color20, &PaletteStatics::color21, &PaletteStatics::color22, &PaletteStatics::color23,
    &PaletteStatics::color24, &PaletteStatics::color25, &PaletteStatics::color26, &PaletteStatics::color27,
    &PaletteStatics::color28, &PaletteStatics::color29, &PaletteStatics::color30, &PaletteStatics::color31,
    &PaletteStatics::color32, &PaletteStatics::color33, &PaletteStatics::color34, &PaletteStatics::color35,
    &PaletteStatics::color36, &PaletteStatics::color37, &PaletteStatics::color38, &PaletteStatics::color39,
    &PaletteStatics::color40, &PaletteStatics::color41, &PaletteStatics::color42, &PaletteStatics::color43,
    &PaletteStatics::color44, &PaletteStatics::color45, &PaletteStatics::color46, &PaletteStatics::color47,
    &PaletteStatics::color48, &PaletteStatics::color49, &PaletteStatics::color50, &PaletteStatics::color51,
    &PaletteStatics::color52, &PaletteStatics::color53, &PaletteStatics::color54, &PaletteStatics::color55,
    &PaletteStatics::color56, &PaletteStatics::color57, &PaletteStatics::color58, &PaletteStatics::color59,
    &PaletteStatics::color60, &PaletteStatics::color61, &PaletteStatics::color62, &PaletteStatics::color63,
    &PaletteStatics::color64, &PaletteStatics::color65, &PaletteStatics::color66, &PaletteStatics::color67,
    &PaletteStatics::color68, &PaletteStatics::color69, &PaletteStatics::color70, &PaletteStatics::color71,
    &PaletteStatics::color72, &PaletteStatics::color73, &PaletteStatics::color74, &PaletteStatics::color75,
    &PaletteStatics::color76, &PaletteStatics::color77, &PaletteStatics::color78, &PaletteStatics::color79,
    &PaletteStatics::color80, &PaletteStatics::color81, &PaletteStatics::color82, &PaletteStatics::color83,
    &PaletteStatics::color84, &PaletteStatics::color85, &PaletteStatics::color86, &PaletteStatics::color87,
    &PaletteStatics::color88, &PaletteStatics::color89, &PaletteStatics::color90, &PaletteStatics::color91,
    &PaletteStatics::color92, &PaletteStatics::color93, &PaletteStatics::color94, &PaletteStatics::color95,
    &PaletteStatics::color96, &PaletteStatics::color97, &PaletteStatics::color98, &PaletteStatics::color99,
    &PaletteStatics::color100, &PaletteStatics::color101, &PaletteStatics::color102, &PaletteStatics::color103,
    &PaletteStatics::color104, &PaletteStatics::color105, &PaletteStatics::color106, &PaletteStatics::color107,
    &PaletteStatics::color108, &PaletteStatics::color109, &PaletteStatics::color110, &PaletteStatics::color111,
    &PaletteStatics::color112, &PaletteStatics::color113, &PaletteStatics::color114, &PaletteStatics::color115,
    &PaletteStatics::color116, &PaletteStatics::color117, &PaletteStatics::color118, &PaletteStatics::color119,
    &PaletteStatics::color120, &PaletteStatics::color121, &PaletteStatics::color122, &PaletteStatics::color123,
    &PaletteStatics::color124, &PaletteStatics::color125, &PaletteStatics::color126, &PaletteStatics::color127,
    &PaletteStatics::color128, &PaletteStatics::color129, &PaletteStatics::color130, &PaletteStatics::color131,
    &PaletteStatics::color132, &PaletteStatics::color133, &PaletteStatics::color134, &PaletteStatics::color135,
    &PaletteStatics::color136, &PaletteStatics::color137, &PaletteStatics::color138, &PaletteStatics::color139,
    &PaletteStatics::color140, &PaletteStatics::color141, &PaletteStatics::color142, &PaletteStatics::color143,
    &PaletteStatics::color144, &PaletteStatics::color145, &PaletteStatics::color146, &PaletteStatics::color147,
    &PaletteStatics::color148, &PaletteStatics::color149, &PaletteStatics::color150, &PaletteStatics::color151,
    &PaletteStatics::color152, &PaletteStatics::color153, &PaletteStatics::color154, &PaletteStatics::color155,
    &PaletteStatics::color156, &PaletteStatics::color157, &PaletteStatics::color158, &PaletteStatics::color159,
    &PaletteStatics::color160, &PaletteStatics::color161, &PaletteStatics::color162, &PaletteStatics::color163,
    &PaletteStatics::color164, &PaletteStatics::color165, &PaletteStatics::color166, &PaletteStatics::color167,
    &PaletteStatics::color168, &PaletteStatics::color169, &PaletteStatics::color170, &PaletteStatics::color171,
    &PaletteStatics::color172, &PaletteStatics::color173, &PaletteStatics::color174, &PaletteStatics::color175,
    &PaletteStatics::color176, &PaletteStatics::color177, &PaletteStatics::color178, &PaletteStatics::color179,
    &PaletteStatics::color180, &PaletteStatics::color181, &PaletteStatics::color182, &PaletteStatics::color183,
    &PaletteStatics::color184, &PaletteStatics::color185, &PaletteStatics::color186, &PaletteStatics::color187,
    &PaletteStatics::color188, &PaletteStatics::color189, &PaletteStatics::color190, &PaletteStatics::color191,
    &PaletteStatics::color192, &PaletteStatics::color193, &PaletteStatics::color194, &PaletteStatics::color195,
    &PaletteStatics::color196, &PaletteStatics::color197, &PaletteStatics::color198, &PaletteStatics::color199,
    &PaletteStatics::color200, &PaletteStatics::color201, &PaletteStatics::color202, &PaletteStatics::color203,
    &PaletteStatics::color204, &PaletteStatics::color205, &PaletteStatics::color206, &PaletteStatics::color207,
    &PaletteStatics::color208, &PaletteStatics::color209, &PaletteStatics::color210, &PaletteStatics::color211,
    &PaletteStatics::color212, &PaletteStatics::color213, &PaletteStatics::color214, &PaletteStatics::color215,
    &PaletteStatics::color216, &PaletteStatics::color217, &PaletteStatics::color218, &PaletteStatics::color219,
    &PaletteStatics::color220, &PaletteStatics::color221, &PaletteStatics::color222, &PaletteStatics::color223,
    &PaletteStatics::color224, &PaletteStatics::color225, &PaletteStatics::color226, &PaletteStatics::color227,
    &PaletteStatics::color228, &PaletteStatics::color229, &PaletteStatics::color230, &PaletteStatics::color231,
    &PaletteStatics::color232, &PaletteStatics::color233, &PaletteStatics::color234, &PaletteStatics::color235,
    &PaletteStatics::color236, &PaletteStatics::color237, &PaletteStatics::color238, &PaletteStatics::color239,
    &PaletteStatics::color240, &PaletteStatics::color241, &PaletteStatics::color242, &PaletteStatics::color243,
    &PaletteStatics::color244, &PaletteStatics::color245, &PaletteStatics::color246, &PaletteStatics::color247,
    &PaletteStatics::color248, &PaletteStatics::color249, &PaletteStatics::color250, &PaletteStatics::color251,
    &PaletteStatics::color252, &PaletteStatics::color253, &PaletteStatics::color254, &PaletteStatics::color255,
    &PaletteStatics::color256, &PaletteStatics::color257, &PaletteStatics::color258, &PaletteStatics::color259,
    &PaletteStatics::color260, &PaletteStatics::color261, &PaletteStatics::color262, &PaletteStatics::color263,
    &PaletteStatics::color264, &PaletteStatics::color265, &PaletteStatics::color266, &PaletteStatics::color267,
    &PaletteStatics::color268, &PaletteStatics::color269, &PaletteStatics::color270, &PaletteStatics::color271,
    &PaletteStatics::color272, &PaletteStatics::color273, &PaletteStatics::color274, &PaletteStatics::color275,
    &PaletteStatics::color276, &PaletteStatics::color277, &PaletteStatics::color278, &PaletteStatics::color279,
    &PaletteStatics::color280, &PaletteStatics::color281, &PaletteStatics::color282, &PaletteStatics::color283,
    &PaletteStatics::color284, &PaletteStatics::color285, &PaletteStatics::color286, &PaletteStatics::color287,
    &PaletteStatics::color288, &PaletteStatics::color289, &PaletteStatics::color290, &PaletteStatics::color291,
    &PaletteStatics::color292, &PaletteStatics::color293, &PaletteStatics::color294, &PaletteStatics::color295,
    &PaletteStatics::color296, &PaletteStatics::color297, &PaletteStatics::color298, &PaletteStatics::color299,
    &PaletteStatics::color300, &PaletteStatics::color301, &PaletteStatics::color302, &PaletteStatics::color303,
    &PaletteStatics::color304, &PaletteStatics::color305, &PaletteStatics::color306, &PaletteStatics::color307,
    &PaletteStatics::color308, &PaletteStatics::color309, &PaletteStatics::color310, &PaletteStatics::color311,
    &PaletteStatics::color312, &PaletteStatics::color313, &PaletteStatics::color314, &PaletteStatics::color315,
    &PaletteStatics::color316, &PaletteStatics::color317, &PaletteStatics::color318, &PaletteStatics::color319,
    &PaletteStatics::color320, &PaletteStatics::color321, &PaletteStatics::color322, &PaletteStatics::color323,
    &PaletteStatics::color324, &PaletteStatics::color325, &PaletteStatics::color326, &PaletteStatics::color327,
    &PaletteStatics::color328, &PaletteStatics::color329, &PaletteStatics::color330, &PaletteStatics::color331,
    &PaletteStatics::color332, &PaletteStatics::color333, &PaletteStatics::color334, &PaletteStatics::color335,
    &PaletteStatics::color336, &PaletteStatics::color337, &PaletteStatics::color338, &PaletteStatics::color339,
    &PaletteStatics::color340, &PaletteStatics::color341, &PaletteStatics::color342, &PaletteStatics::color343,
    &PaletteStatics::color344, &PaletteStatics::color345, &PaletteStatics::color346, &PaletteStatics::color347,
    &PaletteStatics::color348, &PaletteStatics::color349, &PaletteStatics::color350, &PaletteStatics::color351,
    &PaletteStatics::color352, &PaletteStatics::color353, &PaletteStatics::color354, &PaletteStatics::color355,
    &PaletteStatics::color356, &PaletteStatics::color357, &PaletteStatics::color358, &PaletteStatics::color359,
    &PaletteStatics::color360, &PaletteStatics::color361, &PaletteStatics::color362, &PaletteStatics::color363,
    &PaletteStatics::color364, &PaletteStatics::color365, &PaletteStatics::color366, &PaletteStatics::color367,
    &PaletteStatics::color368, &PaletteStatics::color369, &PaletteStatics::color370, &PaletteStatics::color371,
    &PaletteStatics::color372, &PaletteStatics::color373, &PaletteStatics::color374, &PaletteStatics::color375,
    &PaletteStatics::color376, &PaletteStatics::color377, &PaletteStatics::color378, &PaletteStatics::color379,
    &PaletteStatics::color380, &PaletteStatics::color381, &PaletteStatics::color382, &PaletteStatics::color383,
    &PaletteStatics::color384, &PaletteStatics::color385, &PaletteStatics::color386, &PaletteStatics::color387,
};

// Splits a packed colour into its four channels, with red in the top byte and alpha in the lowest.
// For 0xB7E3F570 the result is red 183, green 227, blue 245 and alpha 112.
ColorRGBA32 FromRgba(uint32_t rgba)
{
    // The casts to uint8_t drop the higher channels that remain after a shift. With 0xFFC72EFF,
    // shifting by 16 leaves 0xFFC7, and the cast keeps 0xC7, which is 199, as green.
    return ColorRGBA32(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
}

// Raises the managed index-out-of-range exception for both colour getters. Since it does not
// return, a getter can go straight on to the table lookup after its range check without an else
// branch.
[[noreturn]] void RaiseIndex()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
}
} // namespace SkarrowColorTables

namespace skct = SkarrowColorTables;

// Class constructor of the base colours. It fills the static fields that Skarrow_BaseColors_Get
// returns and that Skarrow_ColorPalette_cctor copies from, so it has to be finished before either
// of them reads a field.
extern "C" void Skarrow_BaseColors_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BaseColors_cctor);
    skct::BaseStatics* statics = Skarrow_BaseColors_Statics(QORV_CLASS("Skarrow.BaseColors"));
    // One index picks both the value and its destination field: i = 1 unpacks 0x3D9A99FF and
    // stores 61, 154, 153, 255 in color1.
    for (int32_t i = 0; i < skct::kBaseCount; ++i)
        statics->*skct::kBaseFields[i] = skct::FromRgba(skct::kBase[i]);
}

// Returns a copy of a base colour, read from the static field and not from kBase, so a field
// changed at run time is returned with its new value.
extern "C" ColorRGBA32 Skarrow_BaseColors_Get(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BaseColors_Get);
    skct::BaseStatics* statics = Skarrow_BaseColors_Statics(QORV_CLASS("Skarrow.BaseColors"));
    // The bounds are tested by hand because kBaseFields is a plain C++ array with no check of its
    // own. Indices 0 and 39 pass, while -1 and 40 raise.
    if (index < 0 || index >= skct::kBaseCount)
        skct::RaiseIndex();
    return statics->*skct::kBaseFields[index];
}

// Class constructor of the palette. It writes the literals first, then overrides the slots taken
// from the engine and from the base colours, and last builds the map of button schemes. The
// literal pass has to come first, because it covers the whole table and would otherwise reset the
// overridden slots to 0.
extern "C" void Skarrow_ColorPalette_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ColorPalette_cctor);
    // The static fields of the base colours are the source for the kFromBase pass, not the kBase
    // literals, so they must already hold their final values when that pass runs.
    skct::BaseStatics* base = Skarrow_BaseColors_Statics(QORV_CLASS("Skarrow.BaseColors"));
    skct::PaletteStatics* statics = Skarrow_ColorPalette_Statics(QORV_CLASS("Skarrow.ColorPalette"));
    // This pass also writes the zero placeholders: slots 3 to 8, 10 to 16 and 20 are transparent
    // black until the next two loops replace them.
    for (int32_t i = 0; i < skct::kPaletteCount; ++i)
        statics->*skct::kPaletteFields[i] = skct::FromRgba(skct::kPalette[i]);
    // Black and white are fetched as the engine's Color and converted to Color32 before being
    // stored. Slots 10 and 12 become black, slots 11 and 20 white.
    for (const skct::FromEngine& entry : skct::kFromEngine)
        statics->*skct::kPaletteFields[entry.index] = VexelEngine_Color32_op_Implicit_VexelEngine_Color(
            entry.white ? VexelEngine_Color_get_white(nullptr) : VexelEngine_Color_get_black(nullptr), nullptr);
    // Copies the unpacked colour from field to field, for example base color3, filled from
    // 0x308C8BFF, into palette slots 6 and 16.
    for (const skct::FromBase& entry : skct::kFromBase)
        statics->*skct::kPaletteFields[entry.index] = base->*skct::kBaseFields[entry.baseIndex];
    skct::SchemeMap* schemes = skct::SchemeMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.ButtonStyle,Skarrow.ButtonColorScheme>"), 0,
        nullptr);
    // Turns each row into a scheme of four optional colours. For style 8, light becomes 130, 130,
    // 130, 255 and main 56, 56, 56, 255, while dark and disabled are left without a value.
    for (const skct::SchemeRow& row : skct::kSchemes)
    {
        Skarrow_ButtonColorScheme_t scheme{};
        // This order has to match the columns of SchemeRow: light, dark, disabled, main. Swapping
        // two pointers would still compile, because the four parts have the same type, and would
        // exchange those colours in all the schemes.
        decltype(scheme.light)* parts[4] = {&scheme.light, &scheme.dark, &scheme.disabled, &scheme.main};
        for (int32_t c = 0; c < 4; ++c)
        {
            parts[c]->hasValue = row.present[c];
            // A missing colour gets a defined value of zero next to its false flag. Readers must
            // test hasValue, since the zero alone looks like a real transparent black.
            parts[c]->value = row.present[c] ? skct::FromRgba(row.colours[c]) : ColorRGBA32(0, 0, 0, 0);
        }
        skct::SchemeMapOps::Add(schemes, row.style, scheme);
    }
    // Stored only once all rows are in, so the static field does not expose a half-filled map. The
    // scheme lookup and the style list both read the map from here.
    statics->schemes = schemes;
}

// Palette counterpart of Skarrow_BaseColors_Get. It reads the static field, so slots filled from
// the base colours or the engine give their final colour and not the 0 that stands in kPalette.
extern "C" ColorRGBA32 Skarrow_ColorPalette_Get(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ColorPalette_Get);
    skct::PaletteStatics* statics = Skarrow_ColorPalette_Statics(QORV_CLASS("Skarrow.ColorPalette"));
    // Accepts 0 to 387. An index of 388 raises instead of reading past the end of kPaletteFields.
    if (index < 0 || index >= skct::kPaletteCount)
        skct::RaiseIndex();
    return statics->*skct::kPaletteFields[index];
}

// Looks up the colours of a button style. An unknown style is not fatal: it is logged with the
// name of the context object, and the caller gets the scheme of style 0, in which none of the four
// colours is present. Callers therefore have to cope with a scheme that has no colours at all.
extern "C" Skarrow_ButtonColorScheme_t Skarrow_ColorPalette_GetScheme(int32_t style, VexelEngine_Object_t* context,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ColorPalette_GetScheme);
    skct::PaletteStatics* statics = Skarrow_ColorPalette_Statics(QORV_CLASS("Skarrow.ColorPalette"));
    Skarrow_ButtonColorScheme_t scheme{};
    // The usual path ends here without touching context, which matters only for the error report
    // below.
    if (skct::SchemeMapOps::TryGetValue(statics->schemes, style, &scheme))
        return scheme;
    // A style within the name table is reported by name, any other by its number, so 42 gives "42"
    // and -1 gives "-1". The lower bound is needed because style is signed and a negative value
    // would index before the array. As kSchemes has a row for each named style, the name is used
    // only if a style has no entry in the map.
    const std::string name = style >= 0 && style < int32_t(sizeof(skct::kStyleNames) / sizeof(skct::kStyleNames[0]))
                                 ? skct::kStyleNames[style]
                                 : std::to_string(style);
    QorvString* contextName = VexelEngine_Object_get_name_Wrapper(qorv::codegen::NullCheck(context), nullptr);
    // The fixed part is a narrow string while the object's name is a managed UTF-16 string.
    // Passing the first through NewText and View brings both to UTF-16 so that they can be joined.
    const std::u16string text = std::u16string(SkarrowHttpBodies::View(SkarrowHttpBodies::NewText(
                                    "ColorPalette: no colour scheme for the button style " + name + " of "))) +
                                std::u16string(SkarrowHttpBodies::View(contextName));
    // The context object is handed to the log along with the text, so the entry stays tied to the
    // object that asked for the style.
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(SkarrowHttpBodies::NewText(text)), context, nullptr);
    // The fallback depends on the row for style 0 staying in kSchemes, because the result of this
    // second lookup is not checked.
    skct::SchemeMapOps::TryGetValue(statics->schemes, 0, &scheme);
    return scheme;
}

// Lists the styles that have a scheme, as a new managed array built on each call, so a caller may
// change its copy without affecting the map. With the rows of kSchemes the array has 18 elements.
extern "C" QorvArray* Skarrow_ColorPalette_GetSchemeStyles(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ColorPalette_GetSchemeStyles);
    skct::PaletteStatics* statics = Skarrow_ColorPalette_Statics(QORV_CLASS("Skarrow.ColorPalette"));
    // The length comes from the map itself and not from kSchemes, so it agrees with the number of
    // entries visited below. The map must not change between the count and the walk, or the array
    // would be too short or keep unused elements at 0.
    QorvArray* styles =
        qorv::codegen::NewArray(QORV_CLASS("Skarrow.ButtonStyle"), skct::SchemeMapOps::Count(statics->schemes));
    // Next free position in the array. The lambda captures it by reference so that it keeps
    // advancing from one entry to the next.
    int32_t i = 0;
    // Only the keys are wanted, so the scheme parameter is left unnamed. The styles come out in
    // the order in which ForEach visits the map, and callers should not take it for numeric order:
    // the rows are entered as 0, 4, 8, 10 and so on.
    skct::SchemeMapOps::ForEach(statics->schemes, [&](int32_t style, const Skarrow_ButtonColorScheme_t&) {
        // The elements are of the enum Skarrow.ButtonStyle but are written as int32_t, the same
        // type the map uses for its keys.
        qorv::codegen::ArrayElement<int32_t>(styles, i++) = style;
    });
    return styles;
}
