-- wrk: every request a POST of the README's design to /api/design.
wrk.method = "POST"
wrk.body = '{"design": "bipolar", "frequency": 1000, "output": 10, "supply": 15, "tolerance": 5}'
wrk.headers["Content-Type"] = "application/json"
