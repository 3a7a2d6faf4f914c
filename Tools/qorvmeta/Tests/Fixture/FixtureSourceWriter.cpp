// Build step of the builder's tests: writes the fixture's registration tables as C++ source, which
// the test executable compiles in and compares with the builder's in-memory tables.
#include <cstdio>
#include <fstream>
#include "Tools/qorvmeta/Tests/Fixture/MetadataFixture.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }
    qorv::meta::fixture::MetadataFixture fixture;
    std::unique_ptr<qorv::meta::BuiltMetadata> built = fixture.Build();
    if (!built)
        return 1;
    qorv::meta::SourceOptions options;
    options.codeRegistrationName = "g_FixtureCodeRegistration";
    options.metadataRegistrationName = "g_FixtureMetadataRegistration";
    options.includes = {"Tools/qorvmeta/Tests/Fixture/FixtureFunctions.h"};
    options.declareFunctions = false;
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << built->GenerateRegistrationSource(options);
    out.close();
    if (!out)
    {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
