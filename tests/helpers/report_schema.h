// The match report's JSON checked against its published schema.
#ifndef TESTS_HELPERS_REPORT_SCHEMA_H
#define TESTS_HELPERS_REPORT_SCHEMA_H

#include <string>

// Validates the JSON file against report/report.schema.json with Python's
// jsonschema; the validator's complaint, or empty when it follows it.
std::string SchemaComplaint(const std::string& json);

#endif
