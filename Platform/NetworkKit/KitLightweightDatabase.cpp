// The lightweight database messages (KitLightweightDatabase.h).
#include "Platform/NetworkKit/KitLightweightDatabase.h"
#include "Platform/NetworkKit/KitBitStream.h"

// Builds and compares table cells and turns row updates and whole tables into bit stream messages
// and back. Reader and writer must take the fields in the same order and width, because the stream
// carries no field markers. WriteValue and ReadValue switch on the cell's type, so the type is
// settled before the value. WriteRowUpdate puts the message id in front itself, while WriteTable
// starts at the column count and leaves the id to its caller.
KitTableCell KitTableCell::Numeric(const std::string& name, double value)
{
    KitTableCell cell;
    cell.name = name;
    cell.type = KitCellType::kNumeric;
    cell.number = value;
    return cell;
}

KitTableCell KitTableCell::Text(const std::string& name, const std::string& value)
{
    KitTableCell cell;
    cell.name = name;
    cell.type = KitCellType::kString;
    cell.text = value;
    return cell;
}

KitTableCell KitTableCell::Binary(const std::string& name, const std::vector<uint8_t>& value)
{
    KitTableCell cell;
    cell.name = name;
    cell.type = KitCellType::kBinary;
    cell.binary = value;
    return cell;
}

// Compares all three value fields whatever the type, so a leftover in an unused field makes two
// cells differ. The name is left out, and a NaN number equals nothing, not even itself.
bool KitTableCell::SameValue(const KitTableCell& other) const
{
    return type == other.type && present == other.present && number == other.number && text == other.text &&
           binary == other.binary;
}

// The first present cell of the name wins; one marked absent is passed over. The pointer leads
// into cells and is good only until that vector changes.
const KitTableCell* KitTableRow::Find(const std::string& name) const
{
    for (const KitTableCell& cell : cells)
        if (cell.name == name && cell.present)
            return &cell;
    return nullptr;
}

namespace
{
void WriteValue(KitBitStream& stream, const KitTableCell& cell)
{
    switch (cell.type)
    {
    case KitCellType::kNumeric:
        stream.Write(cell.number);
        break;
    case KitCellType::kString:
        stream.WriteCompressedString(cell.text);
        break;
    case KitCellType::kBinary:
        stream.Write(uint32_t(cell.binary.size()));
        stream.WriteBytes(cell.binary.data(), cell.binary.size());
        break;
    }
}

bool ReadValue(KitBitStream& stream, KitTableCell& cell)
{
    switch (cell.type)
    {
    case KitCellType::kNumeric:
        return stream.Read(cell.number);
    case KitCellType::kString:
        return stream.ReadCompressedString(cell.text);
    case KitCellType::kBinary:
    {
        uint32_t size = 0;
        // The size comes from the message, so it is held against the fixed limit and the bytes
        // really left before resize allocates memory for it.
        if (!stream.Read(size) || size > kMaxBinaryCellBytes || size > stream.GetBitsLeft() / 8)
            return false;
        cell.binary.resize(size);
        return stream.ReadBytes(cell.binary.data(), size);
    }
    }
    return false;
}

// Values above 2 are refused here, so the cast yields one of the three enumerators ReadValue
// handles.
bool ReadType(KitBitStream& stream, KitCellType& type)
{
    uint8_t value = 0;
    if (!stream.Read(value) || value > uint8_t(KitCellType::kBinary))
        return false;
    type = KitCellType(value);
    return true;
}

std::string Cut(const std::string& text, size_t length)
{
    return text.size() > length ? text.substr(0, length) : text;
}
} // namespace

void WriteRowUpdate(KitBitStream& stream, const KitRowUpdate& update)
{
    stream.Write(uint8_t(kIdDatabaseUpdateRow));
    stream.WriteBytes(update.prefix, sizeof update.prefix);
    stream.WriteCompressedString(Cut(update.table, kMaxTableNameLength));
    stream.WriteCompressedString(update.password);
    stream.Write(update.mode);
    stream.WriteBit(update.hasRowId);
    // The id is written even when the bit before it is 0, so the layout does not depend on that
    // bit.
    stream.Write(update.rowId);
    stream.Write(uint8_t(update.cells.size()));
    for (const KitTableCell& cell : update.cells)
    {
        stream.WriteCompressedString(Cut(cell.name, kMaxCellNameLength));
        stream.Write(uint8_t(cell.type));
        WriteValue(stream, cell);
    }
}

// Fields are filled as they are read, so after false the update may mix new and old values and is
// not to be used. A cell name over 64 bytes fails; WriteRowUpdate cuts its names to that length.
bool ReadRowUpdate(KitBitStream& stream, KitRowUpdate& update)
{
    uint8_t count = 0;
    if (!stream.ReadBytes(update.prefix, sizeof update.prefix) ||
        !stream.ReadCompressedString(update.table) || !stream.ReadCompressedString(update.password) ||
        !stream.Read(update.mode) || !stream.ReadBit(update.hasRowId) || !stream.Read(update.rowId) ||
        !stream.Read(count))
        return false;
    update.cells.clear();
    for (uint8_t i = 0; i < count; ++i)
    {
        KitTableCell cell;
        if (!stream.ReadCompressedString(cell.name) || cell.name.size() > kMaxCellNameLength ||
            !ReadType(stream, cell.type) || !ReadValue(stream, cell))
            return false;
        update.cells.push_back(std::move(cell));
    }
    return true;
}

void WriteTable(KitBitStream& stream, const std::vector<KitTableRow>& rows)
{
    // The columns are those of the first row, in its order.
    const std::vector<KitTableCell> none;
    const std::vector<KitTableCell>& columns = rows.empty() ? none : rows.front().cells;
    stream.Write(uint8_t(columns.size()));
    for (const KitTableCell& column : columns)
    {
        stream.WriteCompressedString(column.name);
        stream.Write(uint8_t(column.type));
    }
    stream.Write(uint32_t(rows.size()));
    for (const KitTableRow& row : rows)
    {
        stream.Write(row.rowId);
        for (const KitTableCell& column : columns)
        {
            const KitTableCell* cell = row.Find(column.name);
            // A cell that is missing, absent or of another type than its column is sent as a
            // single 0 bit. If the first row has A and B and the second A and C, the second sends
            // A and a 0 bit for B, and C is not sent at all.
            stream.WriteBit(cell != nullptr && cell->type == column.type);
            if (cell != nullptr && cell->type == column.type)
                WriteValue(stream, *cell);
        }
    }
}

bool ReadTable(KitBitStream& stream, std::vector<KitTableRow>& rows)
{
    rows.clear();
    uint8_t columnCount = 0;
    if (!stream.Read(columnCount))
        return false;
    std::vector<KitTableCell> columns(columnCount);
    for (KitTableCell& column : columns)
        if (!stream.ReadCompressedString(column.name) || !ReadType(stream, column.type))
            return false;
    uint32_t rowCount = 0;
    // Each row takes at least its 32-bit id.
    if (!stream.Read(rowCount) || rowCount > stream.GetBitsLeft() / 32)
        return false;
    for (uint32_t r = 0; r < rowCount; ++r)
    {
        KitTableRow row;
        if (!stream.Read(row.rowId))
            return false;
        for (const KitTableCell& column : columns)
        {
            KitTableCell cell;
            cell.name = column.name;
            cell.type = column.type;
            if (!stream.ReadBit(cell.present))
                return false;
            if (cell.present && !ReadValue(stream, cell))
                return false;
            // Absent cells are kept too, so each row has one cell per column in column order.
            row.cells.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    return true;
}
