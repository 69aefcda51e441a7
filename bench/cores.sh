# Sourced by the threads benchmarks: the cores this process may use.
# cores: one element per core this process may use; all: how many.
cores=()
IFS=, read -ra ranges <<<"$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)"
for range in "${ranges[@]}"; do
  if [[ $range == *-* ]]; then
    for ((c = ${range%-*}; c <= ${range#*-}; c++)); do cores+=("$c"); done
  else
    cores+=("$range")
  fi
done
all=${#cores[@]}

# The core list of count cores from index first on.
core_list() {
  local first=$1 count=$2 list=""
  for ((i = first; i < first + count; i++)); do list+="${list:+,}${cores[i]}"; done
  echo "$list"
}
