/*
 * Loads the test declarations from disk, runs the generator over them, whole or with one in-memory
 * file added, and finds entities of a model by name. TestProgram and GenerateWithCore both start
 * from TestDeclarations, which puts "mscorlib" first. A failed lookup records a test failure but
 * still returns a negative index, so callers must not index with it.
 */
#include "Tools/qorvgen/Tests/GeneratorTestSupport.h"

namespace qorv::gen::test
{

std::vector<AssemblyDeclarations> TestDeclarations()
{
    std::vector<AssemblyDeclarations> out;
    for (const char* name : {"mscorlib", "Game"})
    {
        AssemblyDeclarations a;
        std::string error, folder = QORVGEN_TEST_DECLARATIONS;
        folder.append("/").append(name);
        EXPECT_TRUE(ReadAssemblyFolder(folder, "", a, error)) << error;
        EXPECT_EQ(a.name, name);
        out.push_back(std::move(a));
    }
    return out;
}

const GeneratedProgram& TestProgram()
{
    // Released from its unique_ptr and not deleted, so the reference stays valid until the process
    // ends.
    static const GeneratedProgram* s_Program = GenerateProgram(TestDeclarations()).release();
    return *s_Program;
}

std::unique_ptr<GeneratedProgram> GenerateWithCore(const std::string& text)
{
    std::vector<AssemblyDeclarations> assemblies = TestDeclarations();
    // Keeps "mscorlib" at index 0 and drops "Game".
    assemblies.resize(1);
    assemblies.push_back({"Test", {{"test.decl", text}}});
    return GenerateProgram(assemblies);
}

int32_t TypeNamed(const DeclarationModel& model, const std::string& fullName)
{
    const int32_t t = model.FindType(fullName);
    EXPECT_GE(t, 0) << fullName;
    return t;
}

int32_t FieldNamed(const DeclarationModel& model, int32_t type, const std::string& name)
{
    if (type >= 0)
        for (int32_t f : model.types[type].fields)
            if (model.fields[f].name == name)
                return f;
    ADD_FAILURE() << "no field " << name;
    return -1;
}

int32_t MethodNamed(const DeclarationModel& model, int32_t type, const std::string& name, size_t parameters)
{
    if (type >= 0)
        for (int32_t m : model.types[type].methods)
            if (model.methods[m].name == name && model.methods[m].parameters.size() == parameters)
                return m;
    ADD_FAILURE() << "no method " << name << " with " << parameters << " parameters";
    return -1;
}

} // namespace qorv::gen::test
