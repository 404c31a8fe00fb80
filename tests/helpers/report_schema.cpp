/*
 * Checks a JSON file against the report schema by running Python's jsonschema Draft 2020-12
 * validator through the shell and collecting what it prints.
 */
#include "helpers/report_schema.h"

#include <cstdio>

std::string SchemaComplaint(const std::string& json) {
  std::string command = "python3 -c 'import json,sys,jsonschema; "
                        "jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))"
                        ".validate(json.load(open(sys.argv[2])))' " +
                        std::string(REPORT_SCHEMA) + " " + json + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return "cannot run python3";
  std::string said;
  char chunk[256];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, p)) > 0) said.append(chunk, got);
  int status = pclose(p);
  // A non-zero status with no output still yields a non-empty complaint.
  return status == 0 ? "" : said.empty() ? "python3 failed" : said;
}
