#pragma once
// The kit's lightweight database plug-in as messages on a peer: a client updates or removes a row
// of a named table on a database server and queries whole tables; the server answers a query with
// the table. Cells are a column name (at most 64 characters), a type and a value.
//
//   update (76): [76][3 prefix bytes][table][password][u8 mode][1 bit: row id][u32 row id]
//                [u8 cell count][cells]
//   remove (75): [75][table][password][u32 row id]
//   query  (77): [77][table][password]
//   table  (78): [78][u8 column count][columns: name, u8 type][u32 row count]
//                [rows: u32 row id, then per column 1 bit present and the value]
// Texts go through the string compressor; numeric values are doubles, strings texts, binary
// values a u32 size and the bytes.
//
// Thread rules: main thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KitBitStream;

enum KitDatabaseMessageID : uint8_t
{
    kIdDatabaseRemoveRow = 75,
    kIdDatabaseUpdateRow = 76,
    kIdDatabaseQuery = 77,
    kIdDatabaseQueryReply = 78,
    kIdDatabaseUnknownTable = 79,
    kIdDatabaseIncorrectPassword = 80,
};

constexpr size_t kMaxCellNameLength = 64;
constexpr size_t kMaxTableNameLength = 32;
// The largest binary value a reader takes.
constexpr uint32_t kMaxBinaryCellBytes = 1u << 16;

enum class KitCellType : uint8_t
{
    kNumeric = 0,
    kString = 1,
    kBinary = 2,
};

struct KitTableCell
{
    std::string name;
    KitCellType type = KitCellType::kNumeric;
    bool present = true;
    double number = 0.0;
    std::string text;
    std::vector<uint8_t> binary;

    static KitTableCell Numeric(const std::string& name, double value);
    static KitTableCell Text(const std::string& name, const std::string& value);
    static KitTableCell Binary(const std::string& name, const std::vector<uint8_t>& value);
    bool SameValue(const KitTableCell& other) const;
};

struct KitTableRow
{
    uint32_t rowId = 0;
    std::vector<KitTableCell> cells;
    // The cell of the column, or null.
    const KitTableCell* Find(const std::string& name) const;
};

struct KitRowUpdate
{
    uint8_t prefix[3] = {0, 0, 0};
    std::string table;
    std::string password;
    uint8_t mode = 1;
    bool hasRowId = false;
    uint32_t rowId = 0;
    std::vector<KitTableCell> cells;
};

void WriteRowUpdate(KitBitStream& stream, const KitRowUpdate& update);
// After the id byte; false on a malformed message.
bool ReadRowUpdate(KitBitStream& stream, KitRowUpdate& update);
void WriteTable(KitBitStream& stream, const std::vector<KitTableRow>& rows);
// After the id byte; false on a malformed table.
bool ReadTable(KitBitStream& stream, std::vector<KitTableRow>& rows);
