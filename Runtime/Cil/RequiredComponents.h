#pragma once
// Which component types a script class requires: asked when a script component is added to a game
// object. The answer comes from the managed method
// VexelEngine.AttributeHelperEngine.GetRequiredComponents(System.Type), invoked with the class's
// type object (null for no class).
//
// Thread rules: main thread.
struct QorvArray;
struct QorvClass;

// The System.Type[] the managed method returns, or null: when it returns null, when the script
// runtime does not run, when the runtime has no such method, or when the method throws (the
// exception is logged).
QorvArray* GetRequiredComponentTypes(QorvClass* klass);
