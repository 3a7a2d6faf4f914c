#pragma once
// The script runtime's vm layer:
// - MetadataLoader, MetadataValidator, MetadataFile: "global-metadata.dat", checked and mapped;
// - RegistrationTables, TypeRecords, ClassRecords: the converted code's tables and the runtime's
//   records of types, classes and members;
// - MetadataCache: indices to records, generic instances and methods, shared generic code;
// - Class, Type, GenericClass, GenericContainer, Generics, GenericKeys: class queries and set-up,
//   type queries, generic instantiation and its hash and equality rules;
// - Assembly, Image: assemblies and lookups of classes by name;
// - Runtime, QorvApi (qorv_init...), Defaults (qorv_defaults): start-up, shutdown, data folder;
// - ClassLayout: field layout shared with the metadata builder.
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/GenericKeys.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Type.h"
