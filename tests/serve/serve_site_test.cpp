// The site in-process: every endpoint, every refusal, malformed requests, the Host check, paths
// that lead nowhere, the security headers, and the simulation queue that turns requests away.

#include "serve/serve_site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/binary_run.h"
#include "support/parts.h"
#include "support/table_files.h"

namespace astable {
namespace {

using nlohmann::json;
using testing::runBinary;

const std::string readmeExample =
    R"({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15, "tolerance": 5})";
const std::string readmeQuery = "design=bipolar&frequency=1000&output=10&supply=15&tolerance=5";
const HttpFields readmeFields = {{"design", "bipolar"},
                                 {"frequency", "1000"},
                                 {"output", "10"},
                                 {"supply", "15"},
                                 {"tolerance", "5"}};
const std::vector<std::string> readmeArguments = {"design",      "bipolar", "--frequency", "1000",
                                                  "--output",    "10",      "--supply",    "15",
                                                  "--tolerance", "5"};

std::string header(const HttpResponse& response, const std::string& name) {
    for (const auto& [field, value] : response.headers) {
        if (field == name) return value;
    }
    return "";
}

class ServeSiteTest : public ::testing::Test {
protected:
    ServeSetup setup(unsigned jobs = 2) {
        return {{"127.0.0.1:8431", "localhost:8431"},
                ASTABLE_TABLES_DIR,
                testing::shippedPartsFile,
                jobs,
                30};
    }
    HttpResponse get(const std::string& path, HttpFields query = {}) {
        return site_.respond({"GET", path, std::move(query), "127.0.0.1:8431", ""});
    }
    HttpResponse post(const std::string& path, std::string body, HttpFields query = {}) {
        return site_.respond({"POST", path, std::move(query), "127.0.0.1:8431", std::move(body)});
    }

    SessionSignals signals_;
    ServeSite site_{setup(), signals_};
};

TEST_F(ServeSiteTest, ADesignIsTheObjectOfDesignJsonWithTheLinesDesignPrints) {
    const HttpResponse response = post("/api/design", readmeExample);
    ASSERT_EQ(response.status, 200) << response.body;
    EXPECT_EQ(response.contentType, "application/json");
    json answer = json::parse(response.body);
    const testing::BinaryRun text = runBinary(readmeArguments);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.out.substr(start, end - start));
    }
    EXPECT_EQ(answer["text"], json(lines));
    answer.erase("text");
    EXPECT_EQ(answer, testing::jsonOf(runBinary(testing::with(readmeArguments, {"--json"}))));
}

TEST_F(ServeSiteTest, ValuesAsEngineersWriteThemAreTheirNumbers) {
    const std::string plain = post("/api/design", readmeExample).body;
    for (
        const char* line :
        {R"({"design": "bipolar", "frequency": "1k", "output": "10V", "supply": "15", "tolerance": "5%"})",
         R"({"design": "bipolar", "frequency": "1kHz", "output": "10", "supply": "15V", "tolerance": 5})"}) {
        const HttpResponse response = post("/api/design", line);
        EXPECT_EQ(response.status, 200) << line << response.body;
        EXPECT_EQ(json::parse(response.body), json::parse(plain)) << line;
    }
    // A text the engineering reader does not wholly understand is refused as a batch line's is,
    // quoting what it did not understand.
    const HttpResponse blank =
        post("/api/design",
             R"({"design": "bipolar", "frequency": 1000, "output": 10, "supply": "15 "})");
    EXPECT_EQ(blank.status, 400);
    EXPECT_NE(blank.body.find(R"(\" \" is not understood)"), std::string::npos) << blank.body;
}

TEST_F(ServeSiteTest, ASpreadWhenAskedWithItsBoardsCounted) {
    const HttpResponse response = post("/api/design", readmeExample, {{"spread", "1"}});
    ASSERT_EQ(response.status, 200) << response.body;
    const json answer = json::parse(response.body);
    EXPECT_EQ(answer["spread"], testing::jsonOf(runBinary(testing::with(
                                    readmeArguments, {"--json", "--spread"})))["spread"]);
    long boards = 0;
    for (long count : answer["boards"]["counts"]) boards += count;
    EXPECT_EQ(boards, answer["spread"]["samples"]);
    EXPECT_FALSE(json::parse(post("/api/design", readmeExample).body).contains("spread"));
}

TEST_F(ServeSiteTest, APartOfTheLibraryBuildsTheDesign) {
    const HttpResponse response = post("/api/design", readmeExample, {{"part", "TL071"}});
    ASSERT_EQ(response.status, 200) << response.body;
    EXPECT_EQ(json::parse(response.body)["part"]["name"], "TL071");
}

TEST_F(ServeSiteTest, TheStockValuesThatHitTheFrequencyAreThoseSolveGives) {
    const HttpResponse response = post("/api/solve", readmeExample);
    ASSERT_EQ(response.status, 200) << response.body;
    EXPECT_EQ(json::parse(response.body),
              testing::jsonOf(runBinary({"solve", "bipolar", "--frequency", "1000", "--supply",
                                         "15", "--tolerance", "5", "--json"})));
    EXPECT_EQ(post("/api/solve", R"({"design": "bipolar", "frequency": 1000, "output": 10,
                                     "supply": 30})")
                  .status,
              422);
}

TEST_F(ServeSiteTest, TheParts) {
    const HttpResponse response = get("/api/parts");
    ASSERT_EQ(response.status, 200);
    EXPECT_EQ(response.body, partsLibraryJson(testing::shippedParts()));
}

struct Refusal {
    std::string body;
    HttpFields query;
    std::string member;
    std::string message;  // its start
};

TEST_F(ServeSiteTest, ARefusedValueIs422WithItsMemberAndTheDesignersMessage) {
    const Refusal refusals[] = {
        {R"({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 30})",
         {},
         "supply",
         "Supply voltage should not more then 22 volts."},
        {R"({"design": "bipolar", "frequency": "0", "output": 10, "supply": 15})",
         {},
         "frequency",
         ""},
        {R"({"design": "bipolar", "frequency": 1000, "output": 100, "supply": 15})",
         {},
         "output",
         ""},
        {readmeExample, {{"part", "NO-SUCH-OPAMP"}}, "part", "--part NO-SUCH-OPAMP: no such part"},
        {R"({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15,
             "capacitorTolerance": 80})",
         {{"spread", "1"}},
         "capacitorTolerance",
         "\"capacitorTolerance\" must be a number of percent from 0 to 50"},
    };
    for (const Refusal& refusal : refusals) {
        const HttpResponse response = post("/api/design", refusal.body, refusal.query);
        ASSERT_EQ(response.status, 422) << refusal.body;
        const json answer = json::parse(response.body);
        EXPECT_EQ(answer["refused"], refusal.member);
        EXPECT_TRUE(answer["message"].get<std::string>().starts_with(refusal.message))
            << answer["message"];
        EXPECT_FALSE(answer["message"].get<std::string>().empty());
    }
}

TEST_F(ServeSiteTest, TheRefusalIsTheOneDesignJsonPrints) {
    const testing::BinaryRun refused = runBinary(
        {"design", "bipolar", "--frequency", "1000", "--output", "10", "--supply", "30", "--json"});
    const HttpResponse response = post(
        "/api/design", R"({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 30})");
    EXPECT_EQ(json::parse(response.body), json::parse(refused.out));
}

struct Malformed {
    std::string body;
    HttpFields query;
    std::string error;
};

TEST_F(ServeSiteTest, AMalformedRequestIs400SayingWhatIsWrong) {
    const Malformed cases[] = {
        {"{\"design\": ", {}, "not JSON: "},
        {"[1, 2]", {}, "not an object"},
        {R"({"design": "bipolar", "frequency": 1000, "output": 10})", {}, "missing \"supply\""},
        {R"({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15, "x": 1})",
         {},
         "unknown member \"x\""},
        // A batch line's solve is no design of the site's.
        {R"({"design": "bipolar", "frequency": 1000, "supply": 15, "solve": true})",
         {},
         "unknown member \"solve\""},
        {R"({"design": "bipolar", "frequency": [], "output": 10, "supply": 15})",
         {},
         "\"frequency\" must be a number or a string"},
        {R"({"design": "other", "frequency": 1000, "output": 10, "supply": 15})",
         {},
         "\"design\" must be \"bipolar\" or \"bifet\""},
        {R"({"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15,
             "capacitorTolerance": 5})",
         {},
         "\"capacitorTolerance\" needs \"spread\""},
        {readmeExample, {{"spread", "yes"}}, "\"spread\" must be 0 or 1"},
        {readmeExample, {{"supply", "15"}}, "unknown query member \"supply\""},
        {readmeExample, {{"part", "TL071"}, {"part", "TL072"}}, "\"part\" is given twice"},
        {std::string("{\"design\": \"bipolar\"\0}", 22), {}, "not JSON: a NUL byte"},
    };
    for (const Malformed& malformed : cases) {
        for (const char* path : {"/api/design", "/api/simulate"}) {
            const HttpResponse response = post(path, malformed.body, malformed.query);
            ASSERT_EQ(response.status, 400) << malformed.body;
            EXPECT_TRUE(
                json::parse(response.body)["error"].get<std::string>().starts_with(malformed.error))
                << response.body;
        }
    }
}

TEST_F(ServeSiteTest, ABodyAbove64KiBIsRefused) {
    EXPECT_EQ(post("/api/design", std::string(1 << 20, ' ')).status, 413);
    EXPECT_EQ(post("/api/design", std::string(maxBodyBytes + 1, ' ')).status, 413);
    EXPECT_EQ(post("/api/design", std::string(maxBodyBytes, ' ')).status, 400);
}

TEST_F(ServeSiteTest, AnotherHostIsMisdirected) {
    for (const char* host : {"evil.example:8431", "127.0.0.1:8432", "127.0.0.1", "localhost"}) {
        const HttpResponse response = site_.respond({"GET", "/api/parts", {}, host, ""});
        EXPECT_EQ(response.status, 421) << host;
        EXPECT_EQ(response.body.find("\"parts\""), std::string::npos);
    }
    EXPECT_EQ(site_.respond({"GET", "/api/parts", {}, "", ""}).status, 400);
    EXPECT_EQ(site_.respond({"GET", "/api/parts", {}, "LocalHost:8431", ""}).status, 200);
}

TEST_F(ServeSiteTest, APathOutsideTheSiteLeadsNowhere) {
    for (const char* path : {"/../etc/passwd", "/api/../api/parts", "/etc/passwd", "/page.js/..",
                             "/api/parts/", "//api/parts", "/index.html", "/api"}) {
        EXPECT_EQ(get(path).status, 404) << path;
    }
}

TEST_F(ServeSiteTest, AWrongMethodIs405NamingTheRightOne) {
    const HttpResponse response = get("/api/design");
    EXPECT_EQ(response.status, 405);
    EXPECT_EQ(header(response, "Allow"), "POST");
    EXPECT_EQ(post("/api/parts", "").status, 405);
    EXPECT_EQ(site_.respond({"DELETE", "/", {}, "127.0.0.1:8431", ""}).status, 405);
}

TEST_F(ServeSiteTest, EveryResponseForbidsInlineScriptsAndOtherOriginsAndHasNoCors) {
    for (const HttpResponse& response :
         {get("/"), get("/api/parts"), get("/nowhere"), post("/api/design", "{"),
          site_.respond({"GET", "/", {}, "evil.example", ""})}) {
        const std::string policy = header(response, "Content-Security-Policy");
        EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
        EXPECT_NE(policy.find("script-src 'self';"), std::string::npos);
        EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos);
        EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff");
        for (const auto& [name, value] : response.headers) {
            EXPECT_FALSE(name.starts_with("Access-Control")) << name;
        }
    }
}

TEST_F(ServeSiteTest, ThePageItsStyleAndItsScriptWithNothingInline) {
    const HttpResponse page = get("/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("<script src=\"/page.js\" defer></script>"), std::string::npos);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_EQ(page.body.find(" style="), std::string::npos);
    EXPECT_FALSE(std::regex_search(page.body, std::regex(" on[a-z]+="))) << "an inline handler";
    EXPECT_EQ(get("/page.js").contentType, "text/javascript; charset=utf-8");
    EXPECT_EQ(get("/page.css").contentType, "text/css; charset=utf-8");
    EXPECT_EQ(get("/page.js").body.find("innerHTML"), std::string::npos);
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(ServeSiteTest, TheDownloadsAreWhatTheCommandLineWrites) {
    testing::TemporaryDirectory folder;
    const std::string png = (folder.path() / "result.png").string();
    const testing::BinaryRun netlist =
        runBinary(testing::with(readmeArguments, {"--netlist", "-"}));
    ASSERT_EQ(runBinary(testing::with(readmeArguments, {"--png", png})).status, 0);
    const testing::BinaryRun design = runBinary(testing::with(readmeArguments, {"--json"}));
    const struct {
        const char* path;
        std::string body;
        const char* fileName;
    } downloads[] = {
        {"/api/netlist", netlist.out, "astable.cir"},
        {"/api/png", fileBytes(png), "astable.png"},
        {"/api/json", design.out, "astable.json"},
    };
    for (const auto& download : downloads) {
        const HttpResponse response = get(download.path, readmeFields);
        ASSERT_EQ(response.status, 200) << download.path << response.body;
        EXPECT_EQ(response.body, download.body) << download.path;
        EXPECT_EQ(header(response, "Content-Disposition"),
                  std::string("attachment; filename=\"") + download.fileName + "\"");
    }
    HttpFields refused = readmeFields;
    refused[3].second = "30";
    EXPECT_EQ(get("/api/netlist", refused).status, 422);
    EXPECT_EQ(get("/api/bom", {{"design", "bipolar"}}).status, 400);
}

TEST_F(ServeSiteTest, TheBillOfMaterials) {
    HttpFields query = readmeFields;
    query.emplace_back("capacitorTolerance", "20");
    query.emplace_back("spread", "1");
    const HttpResponse response = get("/api/bom", query);
    ASSERT_EQ(response.status, 200) << response.body;
    EXPECT_EQ(response.contentType, "text/csv; charset=utf-8");
    EXPECT_EQ(response.body,
              "designator,value,tolerance,series,dielectric\r\n"
              "R1,4.7k,5%,E24,\r\n"
              "R2,330k,5%,E24,\r\n"
              "R3,12k,5%,E24,\r\n"
              "C1,1u,20%,,film\r\n"
              "IC1,NE531N,,,\r\n");
}

// Fake ngspice first on PATH, put there for one test.
class FakeNgspice {
public:
    explicit FakeNgspice(const std::string& body) : oldPath_(std::getenv("PATH")) {
        const std::filesystem::path script = folder_.write("ngspice", "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("PATH", (folder_.path().string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeNgspice() { setenv("PATH", oldPath_.c_str(), 1); }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    testing::TemporaryDirectory folder_;
    std::string oldPath_;
};

TEST_F(ServeSiteTest, ASimulationThatFailsIsTheDesignWithItsSimulationError) {
    FakeNgspice ngspice("echo 'no licence for this' >&2; exit 1");
    const HttpResponse response = post("/api/simulate", readmeExample);
    ASSERT_EQ(response.status, 200) << response.body;
    const json answer = json::parse(response.body);
    EXPECT_FALSE(answer.contains("simulation"));
    EXPECT_NE(answer["simulationError"].get<std::string>().find("no licence for this"),
              std::string::npos);
    EXPECT_EQ(post("/api/simulate", R"({"design": "bipolar", "frequency": 1000, "output": 10,
                                        "supply": 30})")
                  .status,
              422);
}

TEST(ServeSiteQueue, BeyondJobsAndFourTimesJobsWaitingASimulationIs503WithRetryAfter) {
    SessionSignals signals;
    ServeSite site({{"127.0.0.1:8431"}, ASTABLE_TABLES_DIR, testing::shippedPartsFile, 1, 30},
                   signals);
    // Each simulation waits until the file `go` exists, then fails.
    FakeNgspice ngspice("while [ ! -e \"$GO\" ]; do sleep 0.05; done; exit 1");
    const std::filesystem::path go = ngspice.folder() / "go";
    setenv("GO", go.c_str(), 1);
    const HttpRequest request{"POST", "/api/simulate", {}, "127.0.0.1:8431", readmeExample};
    // No simulation ends before `go`, so the first answer is the one turned away: one runs, four
    // wait, and requests are sent until the queue is full.
    std::vector<std::future<HttpResponse>> answers;
    auto anyAnswered = [&] {
        return std::any_of(answers.begin(), answers.end(), [](auto& answer) {
            return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    };
    while (answers.size() < 100 && !anyAnswered()) {
        answers.push_back(std::async(std::launch::async, [&] { return site.respond(request); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ofstream(go).put('\n');
    std::size_t busy = 0;
    for (auto& answer : answers) {
        const HttpResponse response = answer.get();
        if (response.status == 503) {
            ++busy;
            EXPECT_EQ(header(response, "Retry-After"), "2");
            EXPECT_EQ(json::parse(response.body)["error"],
                      "every simulation place is taken; try again soon");
        } else {
            EXPECT_EQ(response.status, 200);
            EXPECT_TRUE(json::parse(response.body).contains("simulationError"));
        }
    }
    EXPECT_GE(busy, 1u);
    EXPECT_GE(answers.size() - busy, 5u);
    unsetenv("GO");
}

}  // namespace
}  // namespace astable
