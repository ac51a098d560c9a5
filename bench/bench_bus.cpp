// benchmarks pending
