pop.pairs
pop.paup
pop.stats
pop.txt
