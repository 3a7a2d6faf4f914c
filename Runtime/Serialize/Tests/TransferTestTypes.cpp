#include "Runtime/Serialize/Tests/TransferTestTypes.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Serialize/Serialize.h"

namespace TransferTestTypes
{

template <class TransferFunction> void Vector3f::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
}

template <class TransferFunction> void NestedRecord::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Id, "m_Id");
    transfer.Transfer(m_Weight, "m_Weight");
    transfer.Transfer(m_Label, "m_Label");
    transfer.Transfer(m_Links, "m_Links");
}

template <class TransferFunction> void EveryFieldRecord::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Int, "m_Int");
    transfer.Transfer(m_SByte, "m_SByte");
    transfer.Transfer(m_Byte, "m_Byte");
    transfer.Transfer(m_Short, "m_Short");
    transfer.Transfer(m_UShort, "m_UShort");
    transfer.Transfer(m_UInt, "m_UInt");
    transfer.Transfer(m_Long, "m_Long");
    transfer.Transfer(m_ULong, "m_ULong");
    transfer.Transfer(m_Float, "m_Float");
    transfer.Transfer(m_Double, "m_Double");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_Visible, "m_Visible");
    transfer.Transfer(m_Static, "m_Static");
    transfer.Align();
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_Numbers, "m_Numbers");
    transfer.Transfer(m_Points, "m_Points");
    transfer.Transfer(m_Mask, "m_Mask");
    transfer.Align();
    transfer.Transfer(m_Words, "m_Words");
    transfer.Transfer(m_Table, "m_Table");
    transfer.Transfer(m_Anchors, "m_Anchors");
    transfer.Transfer(m_Target, "m_Target", kMetaDependency);
    transfer.Transfer(m_Child, "m_Child");
    transfer.Transfer(m_Children, "m_Children");

    uint32_t blobSize = uint32_t(m_Blob.size());
    transfer.TransferTypeless(&blobSize, "m_Blob");
    if constexpr (TransferFunction::IsReading())
        m_Blob.resize_uninitialized(blobSize);
    transfer.TransferTypelessData(blobSize, m_Blob.data());

    transfer.Transfer(m_Stream, "m_Stream");
}

template <class TransferFunction> void LayoutProbe::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Int, "m_Int");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Align();
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_Position, "m_Position");
}

SK_INSTANTIATE_TRANSFER(Vector3f)
SK_INSTANTIATE_TRANSFER(NestedRecord)
SK_INSTANTIATE_TRANSFER(EveryFieldRecord)
SK_INSTANTIATE_TRANSFER(LayoutProbe)

bool operator==(const EveryFieldRecord& a, const EveryFieldRecord& b)
{
    auto sameArrays = [](const auto& x, const auto& y)
    { return std::equal(x.begin(), x.end(), y.begin(), y.end()); };
    return a.m_Int == b.m_Int && a.m_SByte == b.m_SByte && a.m_Byte == b.m_Byte && a.m_Short == b.m_Short &&
           a.m_UShort == b.m_UShort && a.m_UInt == b.m_UInt && a.m_Long == b.m_Long &&
           a.m_ULong == b.m_ULong && a.m_Float == b.m_Float && a.m_Double == b.m_Double &&
           a.m_Enabled == b.m_Enabled && a.m_Visible == b.m_Visible && a.m_Static == b.m_Static &&
           a.m_Name == b.m_Name && a.m_Text == b.m_Text && a.m_Tag == b.m_Tag && a.m_Numbers == b.m_Numbers &&
           sameArrays(a.m_Points, b.m_Points) && sameArrays(a.m_Mask, b.m_Mask) && a.m_Words == b.m_Words &&
           a.m_Table == b.m_Table && a.m_Anchors == b.m_Anchors && a.m_Target == b.m_Target &&
           a.m_Child == b.m_Child && a.m_Children == b.m_Children && sameArrays(a.m_Blob, b.m_Blob) &&
           a.m_Stream == b.m_Stream;
}

EveryFieldRecord MakeEveryFieldRecord()
{
    EveryFieldRecord r;
    r.m_Int = -123456789;
    r.m_SByte = -7;
    r.m_Byte = 200;
    r.m_Short = -30000;
    r.m_UShort = 60000;
    r.m_UInt = 0xDEADBEEF;
    r.m_Long = -0x123456789ABCLL;
    r.m_ULong = 0xFEDCBA9876543210ULL;
    r.m_Float = 3.25f;
    r.m_Double = -1.0 / 3.0;
    r.m_Enabled = true;
    r.m_Visible = false;
    r.m_Static = true;
    r.m_Name.assign("A name longer than the fifteen inline characters");
    r.m_Text = "odd";
    r.m_Tag.Assign("a counted tag", kMemString);
    r.m_Numbers = {1, -2, 3, 0x7FFFFFFF};
    r.m_Points.push_back(Vector3f{1, 2, 3});
    r.m_Points.push_back(Vector3f{-4.5f, 0, 1e10f});
    for (bool b : {true, false, false, true, true})
        r.m_Mask.push_back(b);
    r.m_Words = {"", "a", "ab", "abc", "abcd", "abcde"};
    r.m_Table = {{-1, "minus one"}, {7, ""}, {42, "answer"}};
    r.m_Anchors.emplace(EngineString("left"), Vector3f{-1, 0, 0});
    r.m_Anchors.emplace(EngineString("up"), Vector3f{0, 1, 0});
    r.m_Target = PPtr<GameObject>(-2468);
    r.m_Child.m_Id = 9;
    r.m_Child.m_Weight = 0.5f;
    r.m_Child.m_Label = "child";
    r.m_Child.m_Links = {PPtr<GameObject>(10), PPtr<GameObject>(0), PPtr<GameObject>(-12)};
    r.m_Children.resize(2);
    r.m_Children[1].m_Label = "second";
    r.m_Children[1].m_Links = {PPtr<GameObject>(77)};
    for (uint8_t b : {1, 2, 3, 4, 5, 250, 7})
        r.m_Blob.push_back(b);
    r.m_Stream.offset = 4096;
    r.m_Stream.size = 1000;
    r.m_Stream.path.assign("archive:/bundle/data.resS");
    return r;
}
} // namespace TransferTestTypes
