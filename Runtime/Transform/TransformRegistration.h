#pragma once
// Registers the transform module's classes with the type registry: Transform (4), whose class
// callbacks set up the change dispatch and connect game objects to their transforms
// (TransformLink.h). Called by the start-up's class registration, after
// RegisterObjectModelClasses and before TypeManager::InitializeAllTypes.
void RegisterTransformClasses();
