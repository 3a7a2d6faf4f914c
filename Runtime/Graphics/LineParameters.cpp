/*
 * Builds, copies on write and serializes the look record of a line. A writer first calls
 * MakeLineParametersUnique, which swaps a shared record for a private copy, and changes the record
 * it gets back. Loading runs through Transfer, which reads the current fields and, for data of
 * version 1, goes on to ConvertTwoWidthLayout; that step starts from the values the record holds
 * at that moment.
 */
#include "Runtime/Graphics/LineParameters.h"

#include "Runtime/Memory/Memory.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TransferInstantiation.h"

LineParameters::LineParameters(MemLabelId label) : memLabel(label)
{
    widthCurve.AddKey(Keyframe(0.0f, 1.0f, 0.0f, 0.0f));
}

LineParameters* MakeLineParametersUnique(LineParameters*& parameters)
{
    if (parameters == nullptr || parameters->GetRefCount() == 1)
        return parameters;
    // The copy is made before the release, because the release may drop the last reference and
    // free the source. The label is copied along, so the copy is later freed with the label it is
    // allocated with here.
    LineParameters* copy = SK_NEW(LineParameters, parameters->memLabel)(*parameters);
    ThreadSharedObject::Release(parameters, parameters->memLabel);
    parameters = copy;
    return copy;
}

template <class TransferFunction> void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(widthMultiplier, "widthMultiplier");
    transfer.Transfer(widthCurve, "widthCurve");
    transfer.Transfer(colorGradient, "colorGradient");
    transfer.Transfer(numCornerVertices, "numCornerVertices");
    transfer.Transfer(numCapVertices, "numCapVertices");
    transfer.Transfer(alignment, "alignment");
    transfer.Transfer(textureMode, "textureMode");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (transfer.IsStoredVersionAtMost(1))
            ConvertTwoWidthLayout(transfer);
    }
}

// The older layout kept a start and an end width and a start and an end colour. The larger
// width above 1 becomes the multiplier and the curve holds both widths relative to it. A width or
// colour missing from the data stands for the record's current value at that end.
template <class TransferFunction> void LineParameters::ConvertTwoWidthLayout(TransferFunction& transfer)
{
    const auto currentWidth = [this](float time) {
        return widthCurve.GetKeyCount() > 0 ? widthMultiplier * widthCurve.EvaluateClamp(time)
                                            : widthMultiplier;
    };
    // Both widths are sampled before the multiplier and the curve are rewritten below, since the
    // lambda reads the live fields.
    float startWidth = currentWidth(0.0f);
    float endWidth = currentWidth(1.0f);
    transfer.Transfer(startWidth, "startWidth");
    transfer.Transfer(endWidth, "endWidth");

    const int lastColor = colorGradient.GetNumColorKeys() - 1;
    const int lastAlpha = colorGradient.GetNumAlphaKeys() - 1;
    ColorRGBA32 startColor = colorGradient.GetKey(0);
    // Colour keys and alpha keys are counted separately, so the RGB and the alpha of the end may
    // come from different key indices.
    ColorRGBA32 endColor(colorGradient.GetKey(lastColor).r, colorGradient.GetKey(lastColor).g,
                         colorGradient.GetKey(lastColor).b, colorGradient.GetKey(lastAlpha).a);
    transfer.Transfer(startColor, "m_StartColor");
    transfer.Transfer(endColor, "m_EndColor");

    const float larger = endWidth > startWidth ? endWidth : startWidth;
    // Widths 3 and 1.5 give multiplier 3 and keys 1 and 0.5; widths 0.5 and 0.2 give multiplier 1
    // and become the keys themselves. The floor of 1 also keeps the divisions below away from
    // zero.
    widthMultiplier = larger > 1.0f ? larger : 1.0f;
    widthCurve.RemoveKeys(0, widthCurve.GetKeyCount());
    widthCurve.AddKey(Keyframe(0.0f, startWidth / widthMultiplier, 0.0f, 0.0f));
    widthCurve.AddKey(Keyframe(1.0f, endWidth / widthMultiplier, 0.0f, 0.0f));
    widthCurve.InvalidateCache();

    const auto unit = [](uint8_t byte) { return float(byte) / 255.0f; };
    const GradientColorKey colorKeys[2] = {
        {ColorRGBAf(unit(startColor.r), unit(startColor.g), unit(startColor.b), 1.0f), 0.0f},
        {ColorRGBAf(unit(endColor.r), unit(endColor.g), unit(endColor.b), 1.0f), 1.0f}};
    const GradientAlphaKey alphaKeys[2] = {{unit(startColor.a), 0.0f}, {unit(endColor.a), 1.0f}};
    colorGradient.SetColorKeys(colorKeys, 2);
    colorGradient.SetAlphaKeys(alphaKeys, 2);
}

SK_INSTANTIATE_TRANSFER(LineParameters)
