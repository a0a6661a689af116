// Integer texts: the model's conversion against the tests' own reading of
// the same grammar, a state machine over the characters (text_reader.h).
#include "fuzz_support.h"
#include "number_text.h"
#include "text_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gms::fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto expected = gms::testing::ReadInteger(text);
    const auto got = Try<std::int32_t>([&] { return gms::ParseInteger(text); });

    if (expected && !got.ok) Fail("ParseInteger refused an integer text", text, got.message);
    if (!expected && got.ok) Fail("ParseInteger accepted a text outside the grammar", text, std::to_string(got.value));
    if (expected && *expected != got.value)
        Fail("ParseInteger gave another value", text,
             "model " + std::to_string(got.value) + ", expected " + std::to_string(*expected));
    if (!expected && got.message != RefusalMessage(text, "integer"))
        Fail("ParseInteger's message differs", text, got.message);
    return 0;
}
