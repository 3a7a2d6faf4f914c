#pragma once
// The script runtime's vm layer:
// - MetadataLoader, MetadataValidator, MetadataFile: "global-metadata.dat", checked and mapped;
// - RegistrationTables, TypeRecords, ClassRecords: the converted code's tables and the runtime's
//   records of types, classes and members;
// - MetadataCache: indices to records, generic instances and methods, shared generic code;
// - Class, Type, GenericClass, GenericContainer, Generics, GenericKeys: class queries and set-up,
//   type queries, generic instantiation and its hash and equality rules;
// - Assembly, AssemblyName, Image, Domain: assemblies, display names, lookups of classes by name,
//   image resources, the root domain;
// - Object, String, Array, ObjectRecords: managed objects, boxing, strings and arrays;
//   ArrayClasses: the classes of array types;
// - Exception: managed exceptions and QorvExceptionWrapper;
// - Method and the name formats of Type (TypeName.cpp): method queries and type names;
// - Runtime, QorvApi (qorv_init...), Defaults (qorv_defaults): start-up, shutdown, data folder,
//   class constructors and invocation (RuntimeInvoke.cpp);
// - ClassLayout: field layout shared with the metadata builder.
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/AssemblyName.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/GenericKeys.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Type.h"
