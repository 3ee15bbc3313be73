\name{spanning_network}
\alias{spanning_network}
\title{The minimum spanning network of the multilocus genotypes}
\description{
A node per multilocus genotype (isolates identical at every locus), with its
number of isolates, their names and how many each population holds, and the
edges of the minimum spanning network of the distances between genotypes:
the attributes of the command line's GraphML file.
}
\usage{
spanning_network(x, method = "diss", repeats = NULL, threshold = NULL,
                 algorithm = c("farthest", "average", "nearest"), clone_correct = FALSE,
                 exclude_loci_with_missing = FALSE,
                 exclude_isolates_with_missing = FALSE,
                 graph = requireNamespace("igraph", quietly = TRUE))
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{method, repeats}{the distance, as for \code{\link{genetic_distance}}.}
  \item{threshold, algorithm}{merge the multilocus genotypes into lineages
    while their linkage distance is at most \code{threshold}, as
    \code{\link{clones}} does: a node per lineage. \code{NULL}: a node per
    genotype.}
  \item{clone_correct, exclude_loci_with_missing,
    exclude_isolates_with_missing}{as for \code{\link{ia}}.}
  \item{graph}{return an igraph graph (needs the igraph package); otherwise a
    list of two data frames.}
}
\value{An undirected igraph graph with the vertex attributes \code{genotype},
\code{isolates}, \code{names} and \code{population:NAME}, and the edge
attribute \code{distance}; or a list of the data frames \code{nodes} and
\code{edges} holding the same.}
\examples{
diploid <- read_genotypes(system.file("extdata", "diploid.txt", package = "tessarin"),
                          populations = c(16, 14))
network <- spanning_network(diploid, graph = FALSE)
head(network$edges)
if (requireNamespace("igraph", quietly = TRUE)) {
  g <- spanning_network(diploid)
  plot(g, vertex.size = 3 * sqrt(igraph::V(g)$isolates), edge.label = igraph::E(g)$distance)
}
}
